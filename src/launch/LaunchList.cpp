#include "launch/LaunchList.h"

#include "launch/Failure.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace quorvel {

std::optional<std::string> extensionOf(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // "/" separates folders too: on Linux it is the only separator.
    auto separator = path.find_last_of("\\/:");
    if (separator != std::string_view::npos && separator > dot) return std::nullopt;
    return std::string(path.substr(dot));
}

EntryKind entryKind(std::string_view path) {
    return extensionOf(path) ? EntryKind::Application : EntryKind::Directory;
}

std::int32_t toInteger(const std::string& text) {
    auto fail = [&] { return Failure(formatText("'%s' n'est pas une valeur entière correcte", text)); };
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) throw fail();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw fail();
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) throw fail();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        throw fail();
    return static_cast<std::int32_t>(value);
}

std::int32_t storedCount(const IniDocument& doc) {
    return toInteger(doc.text(kLaunchSection, "nombre", std::to_string(kNoListCount)));
}

namespace {

// The index of a key "<word><i>" with i in decimal without leading zeros, as the
// readers spell it; nothing for any other key.
std::optional<std::int64_t> indexOfKey(std::string_view key, std::string_view word) {
    if (key.size() <= word.size() || !equalsIgnoreCase(key.substr(0, word.size()), word)) return std::nullopt;
    std::string_view digits = key.substr(word.size());
    if (digits.size() > 11 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Indexes below 'limit' that have a menu<i> key, ascending.
std::vector<std::int64_t> aliasIndexes(const IniDocument& doc, std::int64_t limit) {
    std::vector<std::int64_t> indexes;
    for (const std::string& key : doc.keys(kLaunchSection))
        if (auto i = indexOfKey(key, "menu"); i && *i < limit) indexes.push_back(*i);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

}  // namespace

std::vector<StoredEntry> readStoredEntries(const IniDocument& doc) {
    const std::int32_t count = storedCount(doc);
    std::vector<StoredEntry> entries;
    if (count == kNoListCount || count <= 0) return entries;
    for (std::int64_t i : aliasIndexes(doc, count)) {
        std::string alias = doc.text(kLaunchSection, "menu" + std::to_string(i), kAbsent);
        if (alias == kAbsent) continue;
        entries.push_back({i, {std::move(alias), doc.text(kLaunchSection, "path" + std::to_string(i), kAbsent)}});
    }
    return entries;
}

std::vector<LaunchEntry> readLaunchList(const IniDocument& doc) {
    std::vector<LaunchEntry> list;
    for (StoredEntry& stored : readStoredEntries(doc)) list.push_back(std::move(stored.entry));
    return list;
}

std::vector<std::pair<std::string, std::string>> launchListKeys(const std::vector<LaunchEntry>& entries) {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(2 * entries.size() + 1);
    const size_t count = entries.size() == static_cast<size_t>(kNoListCount) ? entries.size() + 1 : entries.size();
    keys.emplace_back("Nombre", std::to_string(count));
    for (size_t i = 0; i < entries.size(); ++i) {
        keys.emplace_back("menu" + std::to_string(i), entries[i].alias);
        keys.emplace_back("Path" + std::to_string(i), entries[i].path);
    }
    return keys;
}

void writeLaunchList(const SettingsFile& file, const std::vector<LaunchEntry>& entries) {
    file.replaceSection(kLaunchSectionWritten, launchListKeys(entries));
}

AliasLookup::AliasLookup(const IniDocument& doc, std::int64_t highest, std::string aliasDefault,
                         std::string pathDefault)
    : doc_(doc), highest_(highest), aliasDefault_(std::move(aliasDefault)), pathDefault_(std::move(pathDefault)) {
    if (highest_ < 0) return;
    std::vector<std::int64_t> present = aliasIndexes(doc, highest_ + 1);
    for (std::int64_t i : present) {
        std::string alias = doc.text(kLaunchSection, "menu" + std::to_string(i), "");
        auto [it, fresh] = highestByAlias_.try_emplace(std::move(alias), i);
        if (!fresh) it->second = std::max(it->second, i);
    }
    // The highest index in 0..highest without an alias key: walk down past present ones.
    std::int64_t candidate = highest_;
    for (auto it = present.rbegin(); it != present.rend() && *it == candidate; ++it) --candidate;
    highestAbsent_ = candidate;
}

std::optional<std::int64_t> AliasLookup::highestIndex(const std::string& caption) const {
    std::optional<std::int64_t> best;
    if (auto it = highestByAlias_.find(caption); it != highestByAlias_.end()) best = it->second;
    if (caption == aliasDefault_ && highestAbsent_ >= 0 && (!best || highestAbsent_ > *best)) best = highestAbsent_;
    return best;
}

std::optional<std::string> AliasLookup::find(const std::string& caption) const {
    auto index = highestIndex(caption);
    if (!index) return std::nullopt;
    return doc_.text(kLaunchSection, "path" + std::to_string(*index), pathDefault_);
}

}  // namespace quorvel
