#pragma once
// How the settings file's text is cut into lines, section headers and keys: shared by
// the document and by the readers that walk a file's bytes once, whose visit is then
// inlined into the walk.

#include "common/FileSystem.h"
#include "common/IniFile.h"
#include "common/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::ini_lines {

// A UTF-8 byte order mark at the start of a file, tolerated and kept.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline std::size_t bomLength(std::string_view text) { return text.substr(0, 3) == kBom ? kBom.size() : 0; }

// Ctrl-Z, the old end-of-file mark, is a blank to Windows' own reader too.
inline bool isBlank(char c) {
    if (static_cast<unsigned char>(c) > ' ') return false;  // most characters, at once
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

inline std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name of a section header line, or nothing when the line is no header.
inline std::optional<std::string_view> headerName(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    // Without its closing bracket the line opens no section, as in Windows' reader.
    auto close = t.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(t.substr(0, close));
}

// A line that is neither blank nor a comment: where a section's lines end is the last one.
inline bool holdsContent(std::string_view line) {
    const std::string_view t = trim(line);
    return !t.empty() && t.front() != ';';
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A key line inside a section: "key = value". Comments and lines without "=" are none.
inline std::optional<KeyLine> keyLine(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view value = trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{trim(t.substr(0, eq)), value};
}

// A key line as a save writes it, which most lines of a long file are: no blank at
// either end or beside the "=", no quotes. Read into kv as keyLine() reads it; false
// when the line needs keyLine() itself. Filled in place: a returned pair of views was
// copied through memory on every line.
inline bool plainKeyLine(std::string_view line, IniDocument::KeyValue& kv) {
    if (line.empty()) return false;
    const char first = line.front();
    if (static_cast<unsigned char>(first) <= ' ' || static_cast<unsigned char>(line.back()) <= ' ' ||
        first == '[' || first == ';')
        return false;
    const void* found = std::memchr(line.data(), '=', line.size());
    if (!found) return false;
    const auto eq = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    if (eq == 0 || static_cast<unsigned char>(line[eq - 1]) <= ' ') return false;
    if (eq + 1 < line.size()) {
        const char v = line[eq + 1];
        if (static_cast<unsigned char>(v) <= ' ' || v == '"' || v == '\'') return false;
    }
    kv.key = line.substr(0, eq);
    kv.value = line.substr(eq + 1);
    return true;
}

// Splits text from start into lines: LF, CRLF and a lone CR (old Mac files) each end a
// line, as in Windows' reader. visit(offset, length, end, ended) for each line, ended
// false for a last line without an end, until it returns false. With more text to come
// (last false), a line not yet ended, or ended by a CR that may begin a CRLF, is left
// for the next call. Returns where the lines not visited start: npos when visit stopped.
template <class Visit>
std::size_t splitLines(std::string_view text, std::size_t start, Visit&& visit, bool last = true) {
    std::size_t pos = start;
    // The next LF and the next CR, each found with memchr over the rest and kept until
    // a line passes it: a file without CRs is searched for one once, and a search over
    // a set of characters would go byte by byte.
    const char* data = text.data();
    auto following = [&](char c) {
        const void* found = std::memchr(data + pos, c, text.size() - pos);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : text.size();
    };
    std::size_t lf = following('\n');
    std::size_t cr = following('\r');
    while (pos < text.size()) {
        if (lf < pos) lf = following('\n');
        if (cr < pos) cr = following('\r');
        const std::size_t nl = std::min(lf, cr);
        if (nl == text.size()) {
            if (!last) return pos;
            return visit(pos, text.size() - pos, IniDocument::LineEnd::Lf, false) ? text.size()
                                                                                  : std::string_view::npos;
        }
        IniDocument::LineEnd end = IniDocument::LineEnd::Lf;
        std::size_t next = nl + 1;
        if (text[nl] == '\r') {
            if (next == text.size() && !last) return pos;
            end = next < text.size() && text[next] == '\n' ? IniDocument::LineEnd::CrLf
                                                           : IniDocument::LineEnd::Cr;
            if (end == IniDocument::LineEnd::CrLf) ++next;
        }
        if (!visit(pos, nl - pos, end, true)) return std::string_view::npos;
        pos = next;
    }
    return pos;
}

// Every line of a file's text (its BOM left out) without its line end, split as
// IniDocument's line table splits it, until visit returns false.
template <class Visit>
void walkLines(std::string_view text, Visit&& visit) {
    splitLines(text, bomLength(text),
               [&](std::size_t offset, std::size_t length, IniDocument::LineEnd, bool) {
                   return visit(text.substr(offset, length));
               });
}

// The keys of the first section of that name, as IniDocument::forEachKey gives them.
template <class Lines, class Visit>
void walkKeys(std::string_view section, Visit&& visit, Lines&& lines) {
    const std::string_view wanted = trim(section);
    bool inside = wanted.empty();  // the keys before the first header, as value() reads them
    IniDocument::KeyValue plain;
    lines([&](std::string_view line) {
        if (plainKeyLine(line, plain)) return !inside || visit(plain);
        if (auto name = headerName(line)) {
            if (inside) return false;  // later sections of a name are not read
            inside = !wanted.empty() && equalsIgnoreCase(*name, wanted);
            return true;
        }
        if (!inside) return true;
        if (auto kv = keyLine(line)) return visit(IniDocument::KeyValue{kv->key, kv->value});
        return true;
    });
}

// Where the first header line of that section starts in a file's text, npos when none
// does: found by the "[" that opens it, so that the lines before are not split one by
// one (a long launch list lies before most sections).
// From: where to look from, a line's start or a place that no header line spans.
inline std::size_t sectionStart(std::string_view text, std::string_view section, std::size_t from = 0) {
    const std::size_t first = bomLength(text);
    const char* data = text.data();
    for (std::size_t at = std::max(first, from); at < text.size(); ++at) {
        const void* found = std::memchr(data + at, '[', text.size() - at);
        if (!found) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        // Only blanks between the line's start and the "[": an LF or a CR ends a line.
        std::size_t start = at;
        while (start > first && text[start - 1] != '\n' && text[start - 1] != '\r' &&
               isBlank(text[start - 1]))
            --start;
        if (start > first && text[start - 1] != '\n' && text[start - 1] != '\r') continue;
        // The line's end: a CR looked for only before the LF, or a file without one is
        // searched to its end at every bracket.
        std::size_t end = std::min(text.find('\n', at), text.size());
        if (const void* cr = std::memchr(data + at, '\r', end - at))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
        const std::optional<std::string_view> name = headerName(text.substr(start, end - start));
        if (name && equalsIgnoreCase(*name, section)) return start;
    }
    return std::string_view::npos;
}

// The keys of the first section of that name straight over a file's single-byte text (a
// UTF-16 file's decoded: see toReadableText), as IniDocument::forEachKey gives them.
template <class Visit>
void forEachKeyIn(std::string_view fileBytes, std::string_view section, Visit&& visit) {
    const std::string_view wanted = trim(section);
    if (wanted.empty()) {  // the keys before the first header
        walkKeys(section, visit, [&](auto&& line) { walkLines(fileBytes, line); });
        return;
    }
    const std::size_t start = sectionStart(fileBytes, wanted);
    if (start == std::string_view::npos) return;
    walkKeys(section, visit, [&](auto&& line) {
        splitLines(fileBytes, start, [&](std::size_t offset, std::size_t length, IniDocument::LineEnd, bool) {
            return line(fileBytes.substr(offset, length));
        });
    });
}

// The keys of the first section of that name, walked block by block as read(onBlock)
// hands the file over.
template <class Read, class Visit>
fs::ReadStatus walkKeysInBlocks(const Read& read, std::string_view section, Visit&& visit) {
    fs::ReadStatus status = fs::ReadStatus::Ok;
    bool otherEncoding = false;
    walkKeys(section, visit, [&](auto&& line) {
        bool started = false;
        status = read([&](std::string_view text, bool last) -> std::size_t {
            std::size_t start = 0;
            if (!started) {
                if (text.size() < 4 && !last) return 0;  // the encoding is told by the first four bytes
                started = true;
                if (!encodingOf(text).singleByte()) {
                    otherEncoding = true;  // no single-byte text: the whole-file reader's
                    return fs::kStopReading;
                }
                start = bomLength(text);
            }
            const std::size_t rest = splitLines(
                text, start,
                [&](std::size_t offset, std::size_t length, IniDocument::LineEnd, bool) {
                    return line(text.substr(offset, length));
                },
                last);
            return rest == std::string_view::npos ? fs::kStopReading : rest;
        });
    });
    return status == fs::ReadStatus::Ok && otherEncoding ? fs::ReadStatus::OtherEncoding : status;
}

// The keys of the first section of that name as forEachKeyIn gives them, read from the
// file block by block into buffer (kept by the caller between reads), so that each block
// is walked while it is in the cache: the views live only until visit returns. Returns
// the reading's status; what was visited before a status other than Ok is void. A file
// not in single bytes is not walked: fs::ReadStatus::OtherEncoding.
template <class Visit>
fs::ReadStatus forEachKeyInFile(const std::string& path, std::string& buffer, std::string_view section,
                                Visit&& visit, std::size_t blockSize = fs::kReadBlock) {
    return walkKeysInBlocks(
        [&](const fs::BlockVisit& onBlock) { return fs::readInBlocks(path, buffer, onBlock, blockSize); },
        section, visit);
}

// The same with the whole file left in content, as fs::readWholeFile leaves it: the
// views point into content, and the file is read to its end also when visit stops.
// identity: what the read found the file to be.
template <class Visit>
fs::ReadStatus forEachKeyReadingAll(const std::string& path, std::string& content, std::string_view section,
                                    Visit&& visit, std::size_t blockSize = fs::kReadBlock,
                                    fs::FileIdentity* identity = nullptr) {
    return walkKeysInBlocks(
        [&](const fs::BlockVisit& onBlock) {
            return fs::readWholeFile(path, content, onBlock, blockSize, identity);
        },
        section, visit);
}

}  // namespace quorvel::ini_lines
