#pragma once
// The launch list in section [taskdir]: read, write, alias lookup, entry kind.
//
// The settings file's readers. For each rule: the reference (where it is decided), the
// fast paths (readers that decide it again, faster, for a file as a save writes it, and
// hand any other file to the reference), and the tests that keep them equal.
//
// The format (common/IniFile.h, common/IniLines.h):
// - Lines: LF, CRLF and a lone CR end a line; a UTF-8 BOM is skipped, and kept by a
//   save; blanks (Ctrl-Z too) are trimmed around names and values; one pair of matching
//   quotes comes off a value; ";" starts a comment; a line without "=" is no key; "[name"
//   without "]" opens no section. One implementation, ini_lines (splitLines, headerName,
//   keyLine); plainKeyLine is keyLine's fast path for a line as a save writes it.
// - Section and key names match without regard to ASCII case (equalsIgnoreCase).
// - First wins: the first section of a name is read, later ones are not; of two equal
//   keys the first is read.
//   Reference: IniDocument::value() and text(), over the section's index.
//   Fast paths, the walkers, all through ini_lines::walkKeys: IniDocument::forEachKey
//   and scanValue, ini_lines::forEachKeyIn (bytes, from the section's header, found by
//   sectionStart), forEachKeyInFile (blocks, dropped once walked), forEachKeyReadingAll
//   (blocks, the whole file kept); MenuModel::startupSectionText (the start-up's text
//   from a section's header, looked for outside the launch list's key lines).
//   Tests: IniDocument.ReadsByTheRulesOfTheFormat (value against scanValue),
//   KeysInBlocks.EveryCutOfTheFileGivesTheKeysOfItsBytes,
//   MenuModel.StartupSectionTextGivesTheSectionsKeysAsTheWholeText, the fuzz corpus's ini_reader
//   (FuzzCorpus.EveryInputKeepsTheProperties); IniDifferential compares value() with
//   Windows' own reader under Wine.
// - Values are read whole: no cut at 1023 characters as Windows' reader makes (one of
//   the differences IniDifferential allows).
// - A file above fs::kMaxFileSize (256 MiB) is refused by every reader (tooLargeText)
//   and never replaced; a missing or unreadable file reads as empty.
// - Writing: SettingsFile::replaceSection composes the new file in one pass
//   (IniDocument::replaceSectionIn); reference IniDocument::replaceSection and
//   serialize(); test SettingsFile.SaveWritesWhatTheDocumentWouldWrite.
//
// Section [taskdir] (here, MenuModel.cpp, Launch.cpp):
// - Keys "<word><i>": the word in any case, i in decimal without leading zeros, up to 11
//   digits. Reference indexOfKey; fast path NextKey (the key compared with the one that
//   follows the last index found).
// - Of repeated menu<i> or path<i> the first in file order counts (sortFirstWins, which
//   the reminder's Event<i> and Time<i> share); so does the first "nombre".
// - "nombre": converted by toInteger (else the Failure "'%s' n'est pas une valeur
//   entière correcte"); absent, it reads "250", and 250 means no list; 0 or less, an
//   empty one; indexes from it on are not in the list. The save counts a list of exactly
//   250 entries 251.
// - "ERREUR" is both defaults: an index whose alias reads it is skipped, an absent path
//   reads as it.
// - The list: ascending by index, gaps closed. Reference readStoredEntries (launchKeys
//   gathers every key, then forEachStored); fast path readInSaveOrder, behind every
//   readLaunchList (over a file or its text through the save-order line walk that
//   PathScan shares, launch/LaunchLines.h). Tests: LaunchList.SaveOrderAndAnyOtherOrderReadAlike, the fuzz
//   corpus's launch_menu.
// - Highest index wins: a caption gets the path of the highest index up to L whose alias
//   equals it; the alias default also matches every index without an alias key. L is the
//   larger of the launch items and the count for a launch (the items alone when the count
//   is unreadable), the count for a launch item's picture (defaults empty there).
//   Reference AliasLookup: its first caption is a plain scan, later ones are answered by
//   HighestOfEach, the rule's one table. Fast paths: launchPath's one pass (Launch.cpp)
//   over a document, and its scan of the lines (PathScan) over bytes or the file; the
//   start-up build's pictures (MenuModel::resolvePaths, over HighestOfEach). Tests:
//   LaunchList.HandEditedSectionReadsAsKeyByKey (against key-by-key reads),
//   HighestOfEach.AnswersAsTheScanThatKeepsTheLastMatch,
//   LaunchPath.OnePassAgreesWithTheTable, LaunchPath.ScanAgreesWithTheTableOverHandEditedFiles,
//   LaunchPath.ScanAgreesWithTheTableOverEditedSavedFiles (the list reads too),
//   MenuModel.StartupBuildFromTheFileMatchesTheDocumentAndTheLookup, launch_menu.
// - The start-up build: its items are the list's entries, its pictures the lookup's.
//   Reference MenuModel::startupBuild(doc); fast path startupBuild(file), one pass while
//   the file is read. Tests: the MenuModel test above, launch_menu.
//
// Section [Reminder] has one reader, EventList::load, with a count rule of its own
// (settingInteger: decimal, or hexadecimal after 0x; else 0).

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
// in proportion to the keys present, whatever the stored count. A section in the order
// a save writes is read in one pass; any other through a table of its keys.
std::vector<LaunchEntry> readLaunchList(const IniDocument& doc);
// The table's read alone, whatever the order. A test seam: the tests hold the one-pass
// read against it.
std::vector<LaunchEntry> readLaunchListByTable(const IniDocument& doc);
// The same straight from the file. Throws the count's Failure, and that of a file too large.
std::vector<LaunchEntry> readLaunchList(const SettingsFile& file);

// Where the reads below put the entries, one at a time, without a string for each.
class LaunchListReceiver {
public:
    virtual ~LaunchListReceiver() = default;
    // How many entries the section says it holds (a hint: the count may lie).
    virtual void expect(std::size_t entries) = 0;
    // The next entry; the views live only for the call.
    virtual void receive(std::string_view alias, std::string_view path) = 0;
    // What was received is void: the read starts again.
    virtual void clear() = 0;
};
// The most entries a receiver reserves room for ahead: a count may lie.
inline constexpr std::size_t kMostReservedEntries = 1u << 22;
// The entries readLaunchList gives, handed to the receiver in order. Throws as those do,
// the receiver then holding part of the list.
void readLaunchList(const IniDocument& doc, LaunchListReceiver& receiver);
void readLaunchList(const SettingsFile& file, LaunchListReceiver& receiver);
// The same from a file's single-byte text as read whole (a BOM at its start, if any).
void readLaunchListFromText(std::string_view fileText, LaunchListReceiver& receiver);

// The save: section TASKDIR replaced by Nombre, then menu<i> and Path<i> in order.
// A list of exactly 250 entries is counted 251, so that it does not read back as no list.
void writeLaunchList(const SettingsFile& file, const std::vector<LaunchEntry>& entries);
// The same from parallel lists of aliases and paths, without a copy of either.
void writeLaunchList(const SettingsFile& file, const std::vector<std::string>& aliases,
                     const std::vector<std::string>& paths);
// The same written beside the file, to be put in its place by commit().
PreparedSave prepareLaunchList(const SettingsFile& file, const std::vector<std::string>& aliases,
                               const std::vector<std::string>& paths);
// The same from a list that gives each position's alias and path.
void writeLaunchList(const SettingsFile& file, std::size_t entries,
                     const std::function<std::string_view(std::size_t)>& aliasAt,
                     const std::function<std::string_view(std::size_t)>& pathAt);
// The same written beside the file, to be put in its place by commit().
PreparedSave prepareLaunchList(const SettingsFile& file, std::size_t entries,
                               const std::function<std::string_view(std::size_t)>& aliasAt,
                               const std::function<std::string_view(std::size_t)>& pathAt);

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
