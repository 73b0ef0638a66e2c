#pragma once
// What the open windows hold unsaved, kept in a file beside the settings file and
// rewritten on every change: an end of the run that saves nothing (the display gone, a
// kill, a crash, the power) loses nothing, and the next opening of the window restores
// it. A successful save, or a discard the user confirmed, removes it.
//
// The file is in the settings file's format, one section per window:
//   [ManageDialog]
//   rows=2
//   alias0=Home
//   path0=/home/ann
//   ...
// Values are escaped (\\ \n \r \0), so that every byte of a list comes back.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// One window's list: its section and the key words of its two columns.
struct RecoveryList {
    std::string_view section;
    std::string_view firstKey;
    std::string_view secondKey;
};

using RecoveryRows = std::vector<std::pair<std::string, std::string>>;

// The largest recovery file kept. Larger lists are not kept (the window says so): a
// file rewritten on every click must stay small.
inline constexpr std::size_t kMaxRecoverySize = 4u << 20;  // 4 MiB

enum class RecoveryKept {
    Kept,
    TooLarge,    // not kept; what the file held of that list is removed, being outdated
    NotWritten,  // the file could not be written
};

class RecoveryFile {
public:
    explicit RecoveryFile(std::string path) : path_(std::move(path)) {}
    // Beside the settings file: its name and ".recovery".
    static RecoveryFile besideSettings(const std::string& settingsPath) {
        return RecoveryFile(settingsPath + ".recovery");
    }
    const std::string& path() const { return path_; }

    // Replaces what the file holds of that list by these rows; the other lists stay.
    RecoveryKept keep(const RecoveryList& list, const RecoveryRows& rows) const;
    // The same with the rows made only when they may fit: textBytes, the bytes of all
    // their texts, tells a list far too large before it is copied.
    RecoveryKept keep(const RecoveryList& list, std::size_t textBytes,
                      const std::function<RecoveryRows()>& rows) const;
    // The rows kept of that list; nothing when there are none, or when the file is
    // larger than the bound or that list's part of it is damaged.
    std::optional<RecoveryRows> recovered(const RecoveryList& list) const;
    // Removes that list; the file goes with the last list. False when it could not.
    bool forget(const RecoveryList& list) const;

    // The file's text with that list set to these rows (nothing: removed from it).
    static std::string withList(std::string_view fileText, const RecoveryList& list,
                                const std::optional<RecoveryRows>& rows);
    // That list's rows in a file's text.
    static std::optional<RecoveryRows> listIn(std::string_view fileText, const RecoveryList& list);

private:
    // The file's text; empty when it is missing, unreadable or above the bound.
    std::string text() const;
    bool write(const std::string& text) const;

    std::string path_;
};

}  // namespace quorvel
