#pragma once
// The fuzz targets' bodies. Each takes one input, runs it through the logic and stops
// the process (abort) when a property does not hold, so that libFuzzer keeps the
// input. The same bodies replay the corpus in the unit tests.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::fuzz {

// The settings-file reader: parse, queries, edits and the serialize round trip.
void iniReader(std::string_view data);
// The launch list read and the start-up build of the tray menu from a file.
void launchMenu(std::string_view data);
// The reminder load, a few list operations, and the save read back.
void reminderLoad(std::string_view data);
// A file, then a sequence of manage-dialog commands, the save and its read back.
void workingList(std::string_view data);

[[noreturn]] void broken(const char* what);
inline void check(bool holds, const char* what) {
    if (!holds) broken(what);
}

// What a value reads back as once written: the writer turns line breaks into blanks.
std::string storedForm(std::string_view value);
// The text with line ends made uniform (LF, no CR before it, no trailing empty lines),
// for comparing what a save kept outside the section it wrote.
std::vector<std::string> linesOf(std::string_view text);

// Draws bytes off the input, front to back; past the end it gives zeros and empties.
class Input {
public:
    explicit Input(std::string_view data) : data_(data) {}
    bool empty() const { return data_.empty(); }
    unsigned char byte() {
        if (data_.empty()) return 0;
        unsigned char b = static_cast<unsigned char>(data_.front());
        data_.remove_prefix(1);
        return b;
    }
    std::string_view take(std::size_t n) {
        std::string_view part = data_.substr(0, n);
        data_.remove_prefix(part.size());
        return part;
    }
    // A length byte, then that many bytes.
    std::string text() { return std::string(take(byte())); }
    std::string_view rest() { return take(data_.size()); }

private:
    std::string_view data_;
};

// A settings file of this process on a memory file system where there is one.
std::string scratchSettingsPath();

}  // namespace quorvel::fuzz
