#pragma once
// The launch list in section [taskdir]: read, write, alias lookup, entry kind.

#include "common/IndexedValue.h"
#include "common/IniFile.h"
#include "launch/HighestOfEach.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel {

inline constexpr std::string_view kLaunchSection = "taskdir";
inline constexpr std::string_view kLaunchSectionWritten = "TASKDIR";
inline constexpr std::int64_t kNoListCount = 250;
inline constexpr std::string_view kAbsent = "ERREUR";

struct LaunchEntry {
    std::string alias;
    std::string path;
    bool operator==(const LaunchEntry&) const = default;
};

// An entry with the key index it was stored under.
struct StoredEntry {
    std::int64_t index = 0;
    LaunchEntry entry;
};

enum class EntryKind { Directory, Application };

// The text from the last "." on, when that dot comes after the last "\", "/" and ":";
// empty when the path has no extension. A lone final "." is an extension.
// A view into path.
std::optional<std::string_view> extensionOf(std::string_view path);
EntryKind entryKind(std::string_view path);

// The index of a key "<word><i>" (the word in any letter case, i in decimal without
// leading zeros), as the readers spell it; nothing for any other key.
std::optional<std::int64_t> indexOfKey(std::string_view key, std::string_view word);

// A whole number as the framework converts it: optional sign, decimal digits, within
// 32 bits. Throws Failure "'<text>' n'est pas une valeur entière correcte".
std::int32_t toInteger(const std::string& text);

// The stored count, read with the default "250". Throws as toInteger.
std::int32_t storedCount(const IniDocument& doc);

// The section [taskdir] as one pass over its keys gives it: the count's text and the
// values of menu<i> and path<i>, each ascending by index, the first of equal indexes
// kept. walk(visit) calls visit for each key of the section in file order.
struct LaunchKeys {
    std::optional<std::string_view> count;
    std::vector<IndexedValue> aliases;
    std::vector<IndexedValue> paths;
};
using KeyVisit = std::function<bool(const IniDocument::KeyValue&)>;
LaunchKeys launchKeys(const std::function<void(const KeyVisit&)>& walk);

// The entries by the reading rule: the no-list count gives none, indexes without an
// alias (or with the alias "ERREUR") are skipped, in ascending index order. Costs time
// in proportion to the keys present, whatever the stored count.
std::vector<StoredEntry> readStoredEntries(const IniDocument& doc);
std::vector<LaunchEntry> readLaunchList(const IniDocument& doc);
// The same straight from the file. Throws the count's Failure, and that of a file too large.
std::vector<LaunchEntry> readLaunchList(const SettingsFile& file);

// The save: section TASKDIR replaced by Nombre, then menu<i> and Path<i> in order.
// A list of exactly 250 entries is counted 251, so that it does not read back as no list.
void writeLaunchList(const SettingsFile& file, const std::vector<LaunchEntry>& entries);
// The same from parallel lists of aliases and paths, without a copy of either.
void writeLaunchList(const SettingsFile& file, const std::vector<std::string>& aliases,
                     const std::vector<std::string>& paths);

// The alias lookup over indexes 0..highest: the path of the highest index whose alias
// (aliasDefault where the key is absent) equals the caption; nothing when none does.
// The first caption is found by one pass over the aliases; from the second on, an index
// built then answers each in constant time. The document must outlive the lookup.
class AliasLookup {
public:
    AliasLookup(const IniDocument& doc, std::int64_t highest, std::string aliasDefault,
                std::string pathDefault);
    // A view into the document or into the path default.
    std::optional<std::string_view> find(const std::string& caption) const;
    // The alias keys of indexes 0..highest, ascending by index.
    const std::vector<IndexedValue>& aliases() const { return aliases_; }
    // What find gives for the caption aliases()[position], without hashing it again:
    // a start-up build asks every alias in turn.
    std::string_view findAt(std::size_t position) const;

private:
    std::optional<std::int64_t> highestIndex(const std::string& caption) const;

    std::int64_t highest_;
    std::string aliasDefault_;
    std::string pathDefault_;
    std::vector<IndexedValue> aliases_;  // indexes 0..highest, ascending, views into the document
    std::vector<IndexedValue> paths_;    // every path<i>, ascending
    std::int64_t highestAbsent_ = -1;    // highest index in range without an alias key
    mutable bool asked_ = false;
    mutable HighestOfEach table_;              // over aliases_, made at the second caption
    mutable std::vector<std::uint32_t> last_;  // for each position, that of the last equal alias
    void buildTable() const;
    std::string_view aliasAt(std::size_t position) const { return aliases_[position].value; }
    std::string_view pathAt(std::int64_t index) const;
};

}  // namespace quorvel
