#include "launch/LaunchList.h"

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/IniLines.h"
#include "common/Integer.h"
#include "launch/LaunchLines.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>

namespace quorvel {

std::optional<std::string_view> extensionOf(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // "/" separates folders too: on Linux it is the only separator.
    auto separator = path.find_last_of("\\/:");
    if (separator != std::string_view::npos && separator > dot) return std::nullopt;
    return path.substr(dot);
}

EntryKind entryKind(std::string_view path) {
    return extensionOf(path) ? EntryKind::Application : EntryKind::Directory;
}

std::int32_t toInteger(const std::string& text) {
    if (auto value = decimalInteger(text)) return *value;
    throw Failure(notAnIntegerText(text));
}

std::optional<std::int64_t> indexOfKey(std::string_view key, std::string_view word) {
    // The first letter first: most keys are turned away by it (word is in lower case).
    if (key.empty() || (key[0] | 0x20) != word[0]) return std::nullopt;
    // Up to 11 digits: larger indexes are never asked for.
    if (auto value = keyIndex(key, word, 99'999'999'999)) return static_cast<std::int64_t>(*value);
    return std::nullopt;
}

namespace {

LaunchKeys keysOf(const IniDocument& doc) {
    return launchKeys([&](const KeyVisit& visit) { doc.forEachKey(kLaunchSection, visit); });
}

std::int32_t countOf(const LaunchKeys& keys) {
    return toInteger(keys.count ? std::string(*keys.count) : std::to_string(kNoListCount));
}

// The value stored under that index, if any.
std::optional<std::string_view> valueAt(const std::vector<IndexedValue>& values, std::int64_t index) {
    // A section without gaps holds index i at position i.
    if (index >= 0 && static_cast<std::uint64_t>(index) < values.size() &&
        values[static_cast<std::size_t>(index)].index == index)
        return values[static_cast<std::size_t>(index)].value;
    auto it = std::lower_bound(values.begin(), values.end(), index,
                               [](const IndexedValue& v, std::int64_t i) { return v.index < i; });
    if (it == values.end() || it->index != index) return std::nullopt;
    return it->value;
}

}  // namespace

LaunchKeys launchKeys(const std::function<void(const KeyVisit&)>& walk) {
    LaunchKeys keys;
    walk([&](const IniDocument::KeyValue& kv) {
        if (auto i = indexOfKey(kv.key, "menu"))
            keys.aliases.push_back({*i, kv.value});
        else if (auto j = indexOfKey(kv.key, "path"))
            keys.paths.push_back({*j, kv.value});
        else if (!keys.count && equalsIgnoreCase(kv.key, "nombre"))
            keys.count = kv.value;
        return true;
    });
    sortFirstWins(keys.aliases);
    sortFirstWins(keys.paths);
    return keys;
}

std::int32_t storedCount(const IniDocument& doc) {
    return toInteger(doc.scanValue(kLaunchSection, "nombre").value_or(std::to_string(kNoListCount)));
}

namespace {

// Each entry by the reading rule, as emit(index, alias, path), ascending.
template <class Emit>
void forEachStored(const IniDocument& doc, Emit&& emit) {
    const LaunchKeys keys = keysOf(doc);
    const std::int32_t count = countOf(keys);
    if (count == kNoListCount || count <= 0) return;
    auto path = keys.paths.begin();
    for (const IndexedValue& alias : keys.aliases) {
        if (alias.index >= count) break;
        if (alias.value == kAbsent) continue;
        while (path != keys.paths.end() && path->index < alias.index) ++path;
        const bool hasPath = path != keys.paths.end() && path->index == alias.index;
        emit(alias.index, alias.value, hasPath ? path->value : kAbsent, keys.aliases.size());
    }
}

}  // namespace

std::vector<LaunchEntry> readLaunchListByTable(const IniDocument& doc) {
    std::vector<LaunchEntry> list;
    forEachStored(doc, [&](std::int64_t, std::string_view alias, std::string_view path, std::size_t most) {
        if (list.empty()) list.reserve(most);
        list.push_back({std::string(alias), std::string(path)});
    });
    return list;
}

namespace {

// A section in the order a save writes it (the count first, then each alias followed by
// its path, indexes rising) read in one pass, with no table of keys, each entry handed
// to the receiver once its path is known; false when the section is in any other order,
// which the table reads (what was received is then void).
class SaveOrderRead {
public:
    explicit SaveOrderRead(LaunchListReceiver& receiver) : receiver_(receiver) {}

    // Each false once the walk is to end.
    bool alias(std::int64_t i, std::string_view value) {
        ordered_ = count_ && i > lastAlias_ && i > lastPath_;
        lastAlias_ = i;
        if (waiting_) handOver(kAbsent);
        if (ordered_ && i < *count_ && value != kAbsent) {
            if (value.size() > aliasRoom_) {
                aliasRoom_ = std::max(value.size(), 2 * aliasRoom_);
                alias_.reset(new char[aliasRoom_]);
            }
            if (!value.empty()) std::memcpy(alias_.get(), value.data(), value.size());
            aliasSize_ = value.size();
            waiting_ = true;
        }
        return ordered_;
    }
    bool path(std::int64_t j, std::string_view value) {
        ordered_ = j == lastAlias_ && j > lastPath_;
        lastPath_ = j;
        if (ordered_ && waiting_) handOver(value);
        return ordered_;
    }
    bool count(std::string_view value) {
        if (count_) return true;
        count_ = toInteger(std::string(value));
        // The list is then empty whatever the order.
        if (*count_ == kNoListCount || *count_ <= 0) return false;
        receiver_.expect(static_cast<std::size_t>(*count_));
        return true;
    }
    // Once walked: false when the section was in another order.
    bool finish() {
        if (count_ && (*count_ == kNoListCount || *count_ <= 0)) return true;
        if (!ordered_) return false;
        if (waiting_) handOver(kAbsent);
        return true;
    }

private:
    void handOver(std::string_view path) {
        receiver_.receive(std::string_view(alias_.get(), aliasSize_), path);
        waiting_ = false;
    }

    LaunchListReceiver& receiver_;
    std::optional<std::int32_t> count_;
    std::int64_t lastAlias_ = -1;
    std::int64_t lastPath_ = -1;
    bool ordered_ = true;
    // The alias waits for its path, which may come in the next block: copied into a
    // buffer that only grows (a string's assign costs a call of its own per entry).
    std::unique_ptr<char[]> alias_;
    std::size_t aliasSize_ = 0, aliasRoom_ = 0;
    bool waiting_ = false;
};

bool readInSaveOrder(const IniDocument& doc, LaunchListReceiver& receiver) {
    SaveOrderRead read(receiver);
    NextKey nextAlias("menu"), nextPath("path");
    doc.forEachKey(kLaunchSection, [&](const IniDocument::KeyValue& kv) {
        if (const std::int64_t i = nextAlias.indexOf(kv.key); i != NextKey::kNone)
            return read.alias(i, kv.value);
        if (const std::int64_t j = nextPath.indexOf(kv.key); j != NextKey::kNone)
            return read.path(j, kv.value);
        if (equalsIgnoreCase(kv.key, "nombre")) return read.count(kv.value);
        return true;
    });
    return read.finish();
}

// Collects the entries as strings.
class EntryCollector : public LaunchListReceiver {
public:
    void expect(std::size_t entries) override {
        list.reserve(std::min<std::size_t>(entries, kMostReservedEntries));
    }
    void receive(std::string_view alias, std::string_view path) override {
        list.push_back({std::string(alias), std::string(path)});
    }
    void clear() override { list.clear(); }
    // The room a lying count reserved is given back.
    std::vector<LaunchEntry> take() {
        if (list.capacity() > 2 * list.size() + 16) list.shrink_to_fit();
        return std::move(list);
    }
    std::vector<LaunchEntry> list;
};

}  // namespace

std::vector<LaunchEntry> readLaunchList(const IniDocument& doc) {
    EntryCollector collector;
    if (readInSaveOrder(doc, collector)) return collector.take();
    return readLaunchListByTable(doc);
}

std::vector<LaunchEntry> readLaunchList(const SettingsFile& file) {
    EntryCollector collector;
    readLaunchList(file, collector);
    return collector.take();
}

void readLaunchList(const IniDocument& doc, LaunchListReceiver& receiver) {
    if (readInSaveOrder(doc, receiver)) return;
    receiver.clear();
    const std::vector<LaunchEntry> list = readLaunchListByTable(doc);
    receiver.expect(list.size());
    for (const LaunchEntry& e : list) receiver.receive(e.alias, e.path);
}

void readLaunchList(const SettingsFile& file, LaunchListReceiver& receiver) {
    // Block by block into a buffer kept from read to read, each block walked while it is
    // in the cache; a section in another order, or a file not read, is read whole.
    static std::string block;
    SaveOrderRead saveOrder(receiver);
    launch_lines::SectionLines<SaveOrderRead> lines(saveOrder);
    const bool read = launch_lines::walkLinesInFile(file.path(), block, [&](std::string_view line) {
                          return lines.line(line);
                      }) == fs::ReadStatus::Ok;
    const bool inOrder = read && saveOrder.finish();
    if (read && inOrder) return;
    receiver.clear();
    readLaunchList(file.read(), receiver);
}

void readLaunchListFromText(std::string_view fileText, LaunchListReceiver& receiver) {
    SaveOrderRead saveOrder(receiver);
    launch_lines::SectionLines<SaveOrderRead> lines(saveOrder);
    launch_lines::scanLines(
        fileText, ini_lines::bomLength(fileText), [&](std::string_view line) { return lines.line(line); },
        true);
    if (saveOrder.finish()) return;
    receiver.clear();
    readLaunchList(IniDocument::parse(fileText), receiver);
}

namespace {

// The keys made one at a time: a long list costs no string per key.
template <class AliasAt, class PathAt>
PreparedSave prepareEntries(const SettingsFile& file, std::size_t entries, AliasAt aliasAt, PathAt pathAt) {
    const std::size_t stored = entries == static_cast<std::size_t>(kNoListCount) ? entries + 1 : entries;
    const std::string count = std::to_string(stored);
    // The index's digits, made once for its two keys.
    char digits[24];
    std::size_t digitCount = 0;
    return file.prepareSection(
        kLaunchSectionWritten, 2 * entries + 1, [&](std::size_t k, std::string& key) -> std::string_view {
            if (k == 0) {
                key = "Nombre";
                return count;
            }
            const std::size_t i = (k - 1) / 2;
            const bool alias = (k - 1) % 2 == 0;
            if (alias)
                digitCount =
                    static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, i).ptr - digits);
            // Appended from a pointer and a length: assigning, or appending a
            // range, goes through the general replace per key.
            key.clear();
            key.append(alias ? std::string_view("menu") : std::string_view("Path"));
            key.append(digits, digitCount);
            return alias ? aliasAt(i) : pathAt(i);
        });
}

}  // namespace

void writeLaunchList(const SettingsFile& file, const std::vector<LaunchEntry>& entries) {
    prepareEntries(
        file, entries.size(), [&](std::size_t i) { return std::string_view(entries[i].alias); },
        [&](std::size_t i) { return std::string_view(entries[i].path); })
        .commit();
}

void writeLaunchList(const SettingsFile& file, const std::vector<std::string>& aliases,
                     const std::vector<std::string>& paths) {
    prepareLaunchList(file, aliases, paths).commit();
}

PreparedSave prepareLaunchList(const SettingsFile& file, const std::vector<std::string>& aliases,
                               const std::vector<std::string>& paths) {
    return prepareEntries(
        file, aliases.size(), [&](std::size_t i) { return std::string_view(aliases[i]); },
        [&](std::size_t i) { return std::string_view(paths[i]); });
}

void writeLaunchList(const SettingsFile& file, std::size_t entries,
                     const std::function<std::string_view(std::size_t)>& aliasAt,
                     const std::function<std::string_view(std::size_t)>& pathAt) {
    prepareLaunchList(file, entries, aliasAt, pathAt).commit();
}

PreparedSave prepareLaunchList(const SettingsFile& file, std::size_t entries,
                               const std::function<std::string_view(std::size_t)>& aliasAt,
                               const std::function<std::string_view(std::size_t)>& pathAt) {
    return prepareEntries(file, entries, aliasAt, pathAt);
}

AliasLookup::AliasLookup(const IniDocument& doc, std::int64_t highest, std::string aliasDefault,
                         std::string pathDefault)
    : highest_(highest), aliasDefault_(std::move(aliasDefault)), pathDefault_(std::move(pathDefault)) {
    if (highest_ < 0) return;
    LaunchKeys keys = keysOf(doc);
    aliases_ = std::move(keys.aliases);
    aliases_.erase(std::find_if(aliases_.begin(), aliases_.end(),
                                [&](const IndexedValue& v) { return v.index > highest_; }),
                   aliases_.end());
    paths_ = std::move(keys.paths);
    // The highest index in 0..highest without an alias key: walk down past present ones.
    std::int64_t candidate = highest_;
    for (auto it = aliases_.rbegin(); it != aliases_.rend() && it->index == candidate; ++it) --candidate;
    highestAbsent_ = candidate;
}

std::optional<std::int64_t> AliasLookup::highestIndex(const std::string& caption) const {
    std::optional<std::int64_t> best;
    if (!asked_) {
        asked_ = true;
        for (const IndexedValue& alias : aliases_)
            if (alias.value == caption) best = alias.index;
    } else {
        if (!table_.built()) buildTable();
        if (auto position = table_.find(caption, [&](std::size_t p) { return aliasAt(p); }))
            best = aliases_[*position].index;
    }
    if (caption == aliasDefault_ && highestAbsent_ >= 0 && (!best || highestAbsent_ > *best))
        best = highestAbsent_;
    return best;
}

void AliasLookup::buildTable() const {
    last_.resize(aliases_.size());
    table_.build(
        aliases_.size(), [&](std::size_t p) { return aliasAt(p); },
        [&](std::size_t position, std::size_t last) { last_[position] = static_cast<std::uint32_t>(last); });
}

std::string_view AliasLookup::pathAt(std::int64_t index) const {
    return valueAt(paths_, index).value_or(pathDefault_);
}

std::optional<std::string_view> AliasLookup::find(const std::string& caption) const {
    auto index = highestIndex(caption);
    if (!index) return std::nullopt;
    return pathAt(*index);
}

std::string_view AliasLookup::findAt(std::size_t position) const {
    if (!table_.built()) buildTable();
    std::int64_t best = aliases_[last_[position]].index;
    if (aliases_[position].value == aliasDefault_ && highestAbsent_ > best) best = highestAbsent_;
    return pathAt(best);
}

}  // namespace quorvel
