/*
 * Keeps lists of text pairs as sections of one settings-format file, so that they can be restored
 * later. A change reads the whole file, rewrites the section of the list at hand through withList
 * and writes the result back in one piece. Reading goes the other way through listIn, which
 * returns a list complete or not at all. kMaxRecoverySize bounds both directions: a larger file is
 * read as empty, and a list that would exceed it is dropped, not cut short.
 */
#include "common/Recovery.h"

#include "common/FileSystem.h"
#include "common/IniFile.h"
#include "common/Integer.h"

#include <limits>

namespace quorvel {

namespace {

constexpr std::string_view kRowsKey = "rows";

// Line breaks cannot stand in a value of the format, and a NUL would end it for many
// readers: each gets a backslash escape, and the backslash itself too.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Nothing for an escape this file never writes: the list is then damaged.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end escapes nothing, so the text is refused; otherwise i now
        // stands on the escaped character.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '0':
            out += '\0';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string key(std::string_view word, std::size_t i) { return std::string(word) + std::to_string(i); }

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::string RecoveryFile::withList(std::string_view fileText, const RecoveryList& list,
                                   const std::optional<RecoveryRows>& rows) {
    IniDocument doc = IniDocument::parse(fileText);
    // No rows at all removes the section, while an empty list is still written, as a count of 0,
    // and listIn gives it back as an empty list.
    if (!rows) {
        doc.eraseSection(list.section);
        return doc.serialize();
    }
    std::vector<std::pair<std::string, std::string>> keys;
    // Two keys for each row and one for the count: 3 rows make 7.
    keys.reserve(2 * rows->size() + 1);
    keys.emplace_back(kRowsKey, std::to_string(rows->size()));
    for (std::size_t i = 0; i < rows->size(); ++i) {
        keys.emplace_back(key(list.firstKey, i), escaped((*rows)[i].first));
        keys.emplace_back(key(list.secondKey, i), escaped((*rows)[i].second));
    }
    doc.replaceSection(list.section, keys);
    return doc.serialize();
}

std::optional<RecoveryRows> RecoveryFile::listIn(std::string_view fileText, const RecoveryList& list) {
    const IniDocument doc = IniDocument::parse(fileText);
    const std::optional<std::string> count = doc.value(list.section, kRowsKey);
    if (!count) return std::nullopt;
    // The 32-bit limit lets each index fit std::size_t in the loop below.
    const std::optional<std::uint64_t> n = digitsValue(*count, 10, std::numeric_limits<std::uint32_t>::max());
    if (!n) return std::nullopt;
    RecoveryRows rows;
    // Every row must be there: a count beyond the keys is a damaged list, found at the
    // first missing key, so a huge count costs nothing.
    for (std::uint64_t i = 0; i < *n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::optional<std::string> first = doc.value(list.section, key(list.firstKey, at));
        const std::optional<std::string> second = doc.value(list.section, key(list.secondKey, at));
        if (!first || !second) return std::nullopt;
        std::optional<std::string> a = unescaped(*first);
        std::optional<std::string> b = unescaped(*second);
        if (!a || !b) return std::nullopt;
        rows.emplace_back(std::move(*a), std::move(*b));
    }
    return rows;
}

std::string RecoveryFile::text() const {
    std::string content;
    // A missing file also ends up here as empty text, so the first keep() starts from an empty
    // document.
    if (fs::readWholeFile(path_, content) != fs::ReadStatus::Ok || content.size() > kMaxRecoverySize)
        return {};
    return content;
}

bool RecoveryFile::write(const std::string& text) const {
    // Once the last list is gone, the file is removed instead of being left behind empty.
    if (onlyBlanks(text)) return fs::removeFile(path_);
    return fs::replacePrivateFile(path_, text);
}

RecoveryKept RecoveryFile::keep(const RecoveryList& list, const RecoveryRows& rows) const {
    // The rows' bytes alone beyond the bound: a long list is not encoded on every click.
    std::size_t least = 0;
    // Escaping never shortens a text, so this sum is a lower bound for the encoded size.
    for (const auto& [first, second] : rows) least += first.size() + second.size();
    const std::string before = text();
    const std::string after = least > kMaxRecoverySize ? std::string() : withList(before, list, rows);
    // Rows under the bound can still pass it with their keys, escapes and the other lists, hence
    // the second test on the finished text. The list's earlier rows are erased too, so that
    // recovered() does not offer outdated ones.
    if (least > kMaxRecoverySize || after.size() > kMaxRecoverySize) {
        (void)write(withList(before, list, std::nullopt));
        return RecoveryKept::TooLarge;
    }
    return write(after) ? RecoveryKept::Kept : RecoveryKept::NotWritten;
}

RecoveryKept RecoveryFile::keep(const RecoveryList& list, std::size_t textBytes,
                                const std::function<RecoveryRows()>& rows) const {
    // rows() is called only within the bound, which spares building a list that would be refused;
    // the other keep() then measures the encoded text itself.
    if (textBytes <= kMaxRecoverySize) return keep(list, rows());
    (void)write(withList(text(), list, std::nullopt));
    return RecoveryKept::TooLarge;
}

std::optional<RecoveryRows> RecoveryFile::recovered(const RecoveryList& list) const {
    return listIn(text(), list);
}

bool RecoveryFile::forget(const RecoveryList& list) const {
    std::string content;
    // Read directly and not through text(), which would make a missing file, where nothing is left
    // to do, look the same as an unreadable one, which is removed.
    const fs::ReadStatus status = fs::readWholeFile(path_, content);
    if (status == fs::ReadStatus::Missing) return true;
    // A file that cannot be read or is above the bound holds nothing to restore.
    if (status != fs::ReadStatus::Ok || content.size() > kMaxRecoverySize) return fs::removeFile(path_);
    const std::string after = withList(content, list, std::nullopt);
    // An unchanged text needs no write and counts as success.
    return after == content || write(after);
}

}  // namespace quorvel
