// Our settings-file reader and writer against the system's own profile functions
// (GetPrivateProfileStringA, WritePrivateProfileStringA) over a corpus of hand-made and
// generated files. Every answer must agree, except for the differences listed in
// Reason, which are decisions of this system:
//   values read whole (the system cuts at 1023 characters);
//   a line starting with ';' is a comment (the system takes it for a key);
//   a line without '=' is no key (the system takes it for a key without a value, which
//   hides a later line of the same key);
//   erasing a section erases every section of that name (the system, only the first);
//   line breaks in a written value become blanks (the system writes them raw);
//   a value that reading would alter is written inside one pair of double quotes (the
//   system drops its leading blanks and reading trims and unquotes the rest).
// UTF-16 files (LE and BE, with their marks) are compared too: the system reads them as
// Unicode and its writes keep them so, as ours do.
#include "common/IniFile.h"
#include "common/Text.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

using namespace quorvel;
using namespace quorvel::wintest;

namespace {

const char kDefault[] = "<no such value>";
constexpr size_t kAppBuffer = 1024;  // the size the program's reads used

enum class Reason { WholeValues, Comment, NoEquals, EveryErased, LineBreaks, Quoted };
const char* reasonName(Reason r) {
    switch (r) {
    case Reason::WholeValues:
        return "values read whole";
    case Reason::Comment:
        return "comment lines";
    case Reason::NoEquals:
        return "lines without '='";
    case Reason::EveryErased:
        return "every section of a name erased";
    case Reason::LineBreaks:
        return "line breaks written as blanks";
    case Reason::Quoted:
        return "altered values written in quotes";
    }
    return "?";
}

struct Figures {
    size_t files = 0, keys = 0, sequences = 0;
    size_t wideFiles = 0, wideSequences = 0, wideKeptBySystem = 0;
    std::map<Reason, size_t> differences;
};
Figures figures;

// A file's text as our readers read it: a UTF-16 file's in UTF-8.
std::string textOf(std::string bytes) {
    toReadableText(bytes);
    return bytes;
}

bool isUtf16(const std::string& bytes) { return encodingOf(bytes).encoding != FileEncoding::Bytes; }

std::wstring wide(const std::string& utf8) {
    std::wstring out(utf8.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string utf8(const std::wstring& text) {
    std::string out(4 * text.size() + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string systemRead(const std::string& path, const std::string& section, const std::string& key,
                       size_t size) {
    // The program's ANSI code page is UTF-8 (its manifest); this test's is not, so the
    // text of a UTF-16 file is asked for as Unicode and given in UTF-8, as the program gets it.
    if (isUtf16(readBytes(path))) {
        std::wstring buffer(size, L'\0');
        const DWORD n =
            GetPrivateProfileStringW(wide(section).c_str(), wide(key).c_str(), wide(kDefault).c_str(),
                                     buffer.data(), static_cast<DWORD>(size), wide(path).c_str());
        buffer.resize(n);
        return utf8(buffer);
    }
    std::string buffer(size, '\0');
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault, buffer.data(),
                                       static_cast<DWORD>(size), path.c_str());
    buffer.resize(n);
    return buffer;
}

void systemFlush(const std::string& path) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (isBlankByte(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (isBlankByte(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

std::string swapCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

// The lines of a file's text (LF, CRLF or a lone CR ends one), each trimmed, a UTF-8
// BOM left out.
std::vector<std::string> trimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (pos <= text.size()) {
        size_t nl = text.find_first_of("\r\n", pos);
        lines.push_back(trimmed(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos)));
        if (nl != std::string::npos && text.compare(nl, 2, "\r\n") == 0) ++nl;
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    }
    return lines;
}

// The section name of a trimmed header line; nothing for any other line.
std::optional<std::string> headerName(const std::string& line) {
    if (line.empty() || line[0] != '[' || line.rfind(']') == std::string::npos) return std::nullopt;
    return trimmed(line.substr(1, line.rfind(']') - 1));
}

// Section and key names as the text of a file shows them, for asking both readers.
struct Names {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;  // name, its keys
    std::map<std::string, int> headerCount;                                  // lower-case name
};

Names namesIn(const std::string& text) {
    Names names;
    names.sections.push_back({"", {}});  // the keys before the first header
    std::vector<std::string>* keys = &names.sections.back().second;
    for (const std::string& line : trimmedLines(text)) {
        if (auto name = headerName(line)) {
            ++names.headerCount[toLowerAscii(*name)];
            names.sections.push_back({*name, {}});
            keys = &names.sections.back().second;
            continue;
        }
        auto eq = line.find('=');
        if (keys && eq != std::string::npos) keys->push_back(trimmed(line.substr(0, eq)));
    }
    return names;
}

// True when, in the first section of that name, a line holding only the key's name
// (no '=') comes before the key's first line: the system then answers its default.
bool shadowedByLineWithoutEquals(const std::string& text, const std::string& section,
                                 const std::string& key) {
    const std::string wantedSection = trimmed(section), wantedKey = trimmed(key);
    bool inside = wantedSection.empty(), seen = inside;
    for (const std::string& line : trimmedLines(text)) {
        if (auto name = headerName(line)) {
            if (seen) return false;
            inside = seen = equalsIgnoreCase(*name, wantedSection);
            continue;
        }
        if (!inside) continue;
        auto eq = line.find('=');
        if (equalsIgnoreCase(trimmed(line.substr(0, eq)), wantedKey)) return eq == std::string::npos;
    }
    return false;
}

bool isCommentKey(const std::string& key) { return !trimmed(key).empty() && trimmed(key)[0] == ';'; }

struct Query {
    std::string section, key;
    bool operator<(const Query& o) const { return std::tie(section, key) < std::tie(o.section, o.key); }
};

// Every key of a section, in its own and in swapped case, a few keys of other sections
// and absent names.
std::set<Query> queriesFor(const std::vector<std::string>& texts) {
    std::set<Query> queries;
    std::vector<std::string> allKeys;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (const std::string& t : texts)
        for (auto& s : namesIn(t).sections) {
            sections.push_back(s);
            allKeys.insert(allKeys.end(), s.second.begin(), s.second.end());
        }
    sections.push_back({"no such section", {"k"}});
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto& [name, keys] = sections[i];
        for (const std::string& section : {name, swapCase(name)}) {
            for (const std::string& key : keys) {
                queries.insert({section, key});
                queries.insert({section, swapCase(key)});
            }
            if (!keys.empty())
                queries.insert({" " + section + "\t", "  " + keys.front() + " "});  // names trimmed
            queries.insert({section, "no such key"});
            for (size_t k = 0; k < allKeys.size(); k += 7)
                queries.insert({section, allKeys[(k + i) % allKeys.size()]});
        }
    }
    return queries;
}

// Compares our reading of a file with the system's; a difference that is no decision
// of ours fails the test.
void compareReadings(const std::string& path, const std::set<Query>& queries, const std::string& what) {
    systemFlush(path);
    const IniDocument ours = SettingsFile(path).read();
    for (const Query& q : queries) {
        ++figures.keys;
        const std::string mine = ours.text(q.section, q.key, kDefault);
        const std::string theirs = systemRead(path, q.section, q.key, kAppBuffer);
        if (mine == theirs) continue;
        if (mine.size() >= kAppBuffer && systemRead(path, q.section, q.key, 1 << 20) == mine) {
            ++figures.differences[Reason::WholeValues];
        } else if (isCommentKey(q.key) && mine == kDefault) {
            ++figures.differences[Reason::Comment];
        } else if (theirs == kDefault &&
                   shadowedByLineWithoutEquals(textOf(readBytes(path)), q.section, q.key)) {
            ++figures.differences[Reason::NoEquals];
        } else {
            ADD_FAILURE() << what << ": [" << q.section << "] " << q.key << "\n ours:   {" << mine
                          << "}\n system: {" << theirs << "}\n file:\n"
                          << textOf(readBytes(path));
        }
    }
}

// --- The corpus of files to read -------------------------------------------------------

std::vector<std::pair<std::string, std::string>> handMadeFiles() {
    const std::string v1023(1023, 'a'), v1024 = std::string(1023, 'b') + "c", v5000(5000, 'd');
    return {
        {"names in every case",
         "[TASKDIR]\r\nNombre=2\r\nmenu0=Windows\r\nPath0=C:\\WINDOWS\r\nMENU1=Tools\r\npath1=C:\\Program "
         "Files\\Tool\\tool.exe\r\n"
         "[Reminder]\r\nnombre=1\r\nTime0=09:05\r\nEvent0=Dentist\r\n"},
        {"blanks",
         "  [ Spaced Name ]  \r\n  key  =  value with blanks  \r\n\tTab\t=\tx\ty\t\r\n \x1a"
         "ctrl\x1a= z\x1a\r\n"
         "[\tTabbed]\r\nk = \t \r\n"},
        {"quotes",
         "[q]\r\nq1=\"quoted\"\r\nq2='single'\r\nq3=\"mismatch'\r\nq4=\"\r\nq5=\"\"\r\nq6=\" inner \"\r\n"
         "q7=\"a\"b\"\r\nq8=a\"b\"\r\nq9= \"  padded  \" \r\nq10=''\r\nq11='\r\n\"qk\"=x\r\n"},
        {"comments",
         "; top comment\r\n[s]\r\n; c=1\r\n  ;indented=2\r\nk=v ; not a comment\r\n#hash=1\r\n;\r\n"
         "[t]\r\n;only=3\r\n"},
        {"duplicate keys and sections",
         "[a]\r\nk=1\r\nk=2\r\nK=3\r\n[A]\r\nk=4\r\nj=5\r\n[b]\r\nx=1\r\n[ a "
         "]\r\nz=6\r\n[b]\r\nx=2\r\ny=3\r\n"},
        {"lines without equals", "[s]\r\nnoequals\r\nk=v\r\njust some text\r\n[t]\r\nnoequals\r\n"},
        {"LF only", "[s]\nk=v\nk2 = w \n\n[t]\nx=1\n"},
        {"mixed line ends, no final one", "[s]\r\nk=v\nk2=w\r\n[t]\nx=1"},
        {"CR only", "[s]\rk=v\rk2 = w \r\r[t]\rx=1\r[TaskDir]\rnombre=1\rmenu0=a b\r"},
        {"CR only, no final one", "top=0\r[s]\rk=v\r; c=1\r[t]\rx=1"},
        {"lone CR among CRLF", "[s]\r\nk=v\rj=w\r\n[t]\rx=1\r\n[u]\r\ny=2\r\n"},
        {"lone CR among LF", "[s]\nk=v\rj=w\n[t]\rx=1\n"},
        {"long values", "[long]\r\nv1023=" + v1023 + "\r\nv1024=" + v1024 + "\r\nv5000=" + v5000 +
                            "\r\nquoted=\"" + v1024 + "\"\r\nafter=1\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[taskdir]\r\nnombre=1\r\nmenu0=a\r\n"},
        {"byte-order mark before a key", "\xEF\xBB\xBFtop=1\r\n[s]\r\nk=v\r\n"},
        {"empty values", "[e]\r\nk=\r\nk2 =   \r\n=v\r\n  = w\r\nk3=\"\"\r\n"},
        {"keys with equals", "[k]\r\na=b=c\r\n==x\r\nk = = v\r\nurl=http://x/?a=1&b=2\r\n"},
        {"keys before any section", "top=1\r\nk=0\r\n[s]\r\nk=v\r\n"},
        {"broken headers",
         "[s]\r\nk=1\r\n[broken\r\nj=2\r\n[t] trailing text\r\nx=3\r\n[u]]\r\ny=4\r\n[]\r\nz=5\r\n"},
        {"empty file", ""},
        {"only comments and blanks", "; a\r\n\r\n;b=c\r\n   \r\n"},
        {"separators and odd names", "[s.t]\r\na.b=1\r\n[s t]\r\na b=2\r\n[s=t]\r\nc=3\r\n[s;t]\r\nd=4\r\n"},
    };
}

// Files as Notepad saves them as "Unicode": texts beyond ASCII (two, three and four
// bytes in UTF-8), CRLF.
std::vector<std::pair<std::string, std::string>> unicodeFiles() {
    return {
        {"launch list and events",
         "[TASKDIR]\r\nNombre=2\r\nmenu0=B\xC3\xBC"
         "cher\r\nPath0=C:\\Users\\ann\\B\xC3\xBC"
         "cher\r\n"
         "menu1=Notes \xE2\x82\xAC\r\nPath1=C:\\Tools\\notes.exe\r\n"
         "[Reminder]\r\nnombre=1\r\nTime0=09:05\r\nEvent0=Zahnarzt \xF0\x9D\x84\x9E\r\n"},
        {"names beyond ASCII",
         "[\xC3\x9C"
         "bersicht]\r\n\xE6\x97\xA5\xE6\x9C\xAC=ja\r\nk = \"  \xC3\xA9  \"\r\n"},
        {"a mark inside the text", "\xEF\xBB\xBF[s]\r\nk=\xEF\xBB\xBFv\r\n"},
    };
}

// The text as a file of that encoding holds it.
std::string encoded(const std::string& text, FileEncoding encoding) {
    std::string bytes;
    encodeText(text, encoding, bytes);
    return bytes;
}

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    std::string casing(const std::string& name) {
        switch (pick(4)) {
        case 0:
            return toLowerAscii(name);
        case 1:
            return swapCase(toLowerAscii(name));
        default:
            return name;
        }
    }
    std::string blanks() {
        static const char* pool[] = {"", "", "", " ", "  ", "\t", " \t "};
        return pool[pick(7)];
    }
    std::string sectionName() {
        static const char* pool[] = {"taskdir", "Reminder", "boot", "Other Section", "s"};
        return casing(pool[pick(5)]);
    }
    std::string keyName() {
        static const char* pool[] = {"nombre", "menu0",  "Path0", "menu1",        "path1",
                                     "Time0",  "Event0", "k",     "scrnsave.exe", "a b"};
        return casing(pool[pick(10)]);
    }
    std::string value() {
        static const std::string alphabet = "abcXYZ019 _-.:\\/;=\"'#[]()";
        if (chance(3)) return std::string(900 + pick(400), 'v');
        static const char* pool[] = {"",           "C:\\WINDOWS", "C:\\Program Files\\Tool\\tool.exe",
                                     "\"quoted\"", "'single'",    "  :  ",
                                     "09:05",      "x = y",       "250",
                                     "ERREUR"};
        if (chance(50)) return pool[pick(10)];
        std::string v;
        for (size_t n = pick(12); n > 0; --n) v += alphabet[pick(alphabet.size())];
        return v;
    }

    std::string file() {
        const char* end = chance(10) ? "\r" : chance(50) ? "\r\n" : "\n";
        std::string text = chance(10) ? "\xEF\xBB\xBF" : "";
        if (chance(15)) text += keyName() + "=" + value() + end;
        for (size_t s = 1 + pick(4); s > 0; --s) {
            text += blanks() + "[" + blanks() + sectionName() + blanks() + "]" + blanks() + end;
            for (size_t k = pick(7); k > 0; --k) {
                switch (pick(10)) {
                case 0:
                    text += "; " + keyName() + "=" + value();
                    break;
                case 1:
                    text += "";
                    break;
                case 2:
                    text += keyName();
                    break;
                default:
                    text += blanks() + keyName() + blanks() + "=" + blanks() + value() + blanks();
                }
                text += chance(10) ? (end[0] == '\r' ? "\n" : "\r\n") : chance(3) ? "\r" : end;
            }
        }
        if (chance(20)) text.resize(text.size() - (text.ends_with("\r\n") ? 2 : 1));
        return text;
    }

private:
    std::mt19937 random_;
};

class IniDifferential : public ::testing::Test {
protected:
    TempFolder folder;
    int serial = 0;
    std::string freshFile(const std::string& content) {
        const std::string path = folder.file("f" + std::to_string(++serial) + ".ini");
        writeBytes(path, content);
        ++figures.files;
        return path;
    }
};

TEST_F(IniDifferential, EveryKeyReadsTheSame) {
    for (const auto& [what, content] : handMadeFiles())
        compareReadings(freshFile(content), queriesFor({content}), what);
    Generator generate(20240611);
    for (int i = 0; i < 100; ++i) {
        const std::string content = generate.file();
        compareReadings(freshFile(content), queriesFor({content}), "generated file " + std::to_string(i));
    }
    // The same files, and some beyond ASCII, as UTF-16 LE and BE.
    std::vector<std::pair<std::string, std::string>> texts = handMadeFiles();
    for (auto& file : unicodeFiles()) texts.push_back(std::move(file));
    for (int i = 0; i < 30; ++i) texts.push_back({"generated file " + std::to_string(i), generate.file()});
    for (const auto& [what, text] : texts) {
        for (const auto& [encoding, name] : {std::pair{FileEncoding::Utf16Le, " (UTF-16 LE)"},
                                             std::pair{FileEncoding::Utf16Be, " (UTF-16 BE)"}}) {
            ++figures.wideFiles;
            compareReadings(freshFile(encoded(text, encoding)), queriesFor({text}), what + name);
        }
    }
}

// --- Write sequences ---------------------------------------------------------------------

struct Op {
    enum Kind { Set, Erase, Replace } kind;
    std::string section, key, value;
    std::vector<std::pair<std::string, std::string>> keyValues;
};

// Into a UTF-16 file as Unicode, for the reason systemRead gives.
void systemWrite(const std::string& path, const std::string& section, const std::string* key,
                 const std::string* value) {
    if (isUtf16(readBytes(path))) {
        const std::wstring k = key ? wide(*key) : L"", v = value ? wide(*value) : L"";
        WritePrivateProfileStringW(wide(section).c_str(), key ? k.c_str() : nullptr,
                                   value ? v.c_str() : nullptr, wide(path).c_str());
        return;
    }
    WritePrivateProfileStringA(section.c_str(), key ? key->c_str() : nullptr,
                               value ? value->c_str() : nullptr, path.c_str());
}

void applySystemOp(const std::string& path, const Op& op) {
    if (op.kind == Op::Set) {
        systemWrite(path, op.section, &op.key, &op.value);
        return;
    }
    systemWrite(path, op.section, nullptr, nullptr);
    for (const auto& [key, value] : op.keyValues) systemWrite(path, op.section, &key, &value);
}

// The program writes only whole sections; the other edits stand for another program
// (or the user) changing the file in between, made by the system on both files.
void applyOurs(const std::string& path, const std::vector<Op>& ops) {
    const SettingsFile file(path);
    for (const Op& op : ops) {
        if (op.kind == Op::Replace) {
            file.replaceSection(op.section, op.keyValues);
            continue;
        }
        applySystemOp(path, op);
        systemFlush(path);
    }
}

void applySystem(const std::string& path, const std::vector<Op>& ops) {
    for (const Op& op : ops) applySystemOp(path, op);
    systemFlush(path);
}

bool readingAlters(const std::string& v) {
    if (v.empty()) return false;
    if (isBlankByte(v.front()) || isBlankByte(v.back())) return true;
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

bool hasLineBreak(const std::string& v) { return v.find_first_of("\r\n") != std::string::npos; }

// Why the two files may answer this key differently; nothing when they must agree.
std::optional<Reason> expectedReason(const Query& q, const std::vector<Op>& ops, const Names& original,
                                     const std::vector<std::string>& texts, const std::string& mine,
                                     const std::string& theirs) {
    (void)theirs;
    const std::string section = toLowerAscii(trimmed(q.section));
    std::optional<std::string> lastValue;
    bool lineBreak = false, erasedDuplicates = false;
    auto headers = original.headerCount.find(section);
    const bool duplicated = headers != original.headerCount.end() && headers->second > 1;
    for (const Op& op : ops) {
        if (toLowerAscii(op.section) != section) continue;
        if (op.kind != Op::Set) {
            erasedDuplicates = erasedDuplicates || duplicated;
            lastValue.reset();
        }
        auto written = op.kind == Op::Set
                           ? std::vector<std::pair<std::string, std::string>>{{op.key, op.value}}
                           : op.keyValues;
        for (const auto& [key, value] : written) {
            lineBreak = lineBreak || hasLineBreak(value);
            if (equalsIgnoreCase(trimmed(key), trimmed(q.key))) lastValue = value;
        }
    }
    if (erasedDuplicates) return Reason::EveryErased;
    if (lineBreak) return Reason::LineBreaks;
    if (lastValue && readingAlters(*lastValue) && mine == *lastValue) return Reason::Quoted;
    if (isCommentKey(q.key)) return Reason::Comment;
    for (const std::string& text : texts)
        if (shadowedByLineWithoutEquals(text, q.section, q.key)) return Reason::NoEquals;
    return std::nullopt;
}

std::vector<Op> randomOps(Generator& g) {
    std::vector<Op> ops;
    for (size_t n = 1 + g.pick(6); n > 0; --n) {
        const size_t kind = g.pick(10);
        if (kind < 6) {
            std::string value = g.value();
            if (g.chance(10)) value = "first line\r\nk=injected";
            if (g.chance(10)) value = "  " + value + " ";
            ops.push_back({Op::Set, g.sectionName(), g.keyName(), value, {}});
        } else if (kind < 8) {
            ops.push_back({Op::Erase, g.sectionName(), {}, {}, {}});
        } else {
            std::vector<std::pair<std::string, std::string>> kvs;
            // A section is written as distinct keys, as the program's saves write it.
            std::set<std::string> taken;
            for (size_t k = g.pick(5); k > 0; --k) {
                std::string key = g.keyName();
                if (taken.insert(toLowerAscii(key)).second) kvs.emplace_back(key, g.value());
            }
            ops.push_back({Op::Replace, g.sectionName(), {}, {}, kvs});
        }
    }
    return ops;
}

TEST_F(IniDifferential, WriteSequencesLeaveFilesThatReadTheSame) {
    std::vector<std::pair<std::string, std::vector<Op>>> sequences = {
        // The launch list's save and the reminder's save, as the program makes them.
        {"[TASKDIR]\r\nNombre=1\r\nmenu0=old\r\nPath0=C:\\old\r\n[Reminder]\r\nnombre=0\r\n",
         {{Op::Replace,
           "TASKDIR",
           {},
           {},
           {{"Nombre", "2"},
            {"menu0", "Windows"},
            {"Path0", "C:\\WINDOWS"},
            {"menu1", "a=b"},
            {"Path1", "C:\\Program Files\\x"}}},
          {Op::Replace, "Reminder", {}, {}, {{"Time0", "  :  "}, {"Event0", "Call back"}, {"nombre", "1"}}}}},
        {"", {{Op::Set, "taskdir", "nombre", "0", {}}, {Op::Set, "TASKDIR", "Nombre", "3", {}}}},
        {"; keep me\r\n[a]\r\nk=1\r\n[b]\r\nk=2\r\n[A]\r\nk=3\r\nj=4\r\n",
         {{Op::Erase, "a", {}, {}, {}}, {Op::Set, "a", "j", "new", {}}}},
        {"[s]\r\nk=1\r\n", {{Op::Set, "s", "k", "  padded  ", {}}, {Op::Set, "s", "q", "\"quoted\"", {}}}},
        {"[s]\r\nk=1\r\n", {{Op::Set, "s", "k", "two\r\nj=lines", {}}}},
        {"[s]\nnoequals\nk=1\n", {{Op::Set, "s", "noequals", "now a key", {}}, {Op::Set, "S", "K", "2", {}}}},
        {"\xEF\xBB\xBF[s]\r\nk=1\r\n", {{Op::Set, "s", "long", std::string(2000, 'L'), {}}}},
    };
    Generator generate(777);
    for (int i = 0; i < 50; ++i) sequences.push_back({generate.file(), randomOps(generate)});
    // Saves into UTF-16 files, as Notepad leaves them.
    const std::vector<Op> launchAndReminder = sequences[0].second;
    const size_t firstWide = sequences.size();
    for (const auto& [what, text] : unicodeFiles()) sequences.push_back({text, launchAndReminder});
    sequences.push_back(
        {unicodeFiles()[0].second,
         {{Op::Replace, "TASKDIR", {}, {}, {{"Nombre", "1"}, {"menu0", "Neu \xE2\x9C\x93"}}}}});
    for (int i = 0; i < 20; ++i) sequences.push_back({generate.file(), randomOps(generate)});
    for (size_t i = firstWide; i < sequences.size(); ++i)
        sequences[i].first =
            encoded(sequences[i].first, i % 2 ? FileEncoding::Utf16Be : FileEncoding::Utf16Le);

    for (size_t i = 0; i < sequences.size(); ++i) {
        const auto& [start, ops] = sequences[i];
        const std::string what = "write sequence " + std::to_string(i);
        const std::string mineFile = freshFile(start), theirsFile = freshFile(start);
        applyOurs(mineFile, ops);
        applySystem(theirsFile, ops);
        ++figures.sequences;

        if (isUtf16(start)) {
            ++figures.wideSequences;
            // Ours keeps the file's encoding and mark; the system's count is measured.
            EXPECT_EQ(readBytes(mineFile).substr(0, 2), start.substr(0, 2)) << what;
            if (readBytes(theirsFile).substr(0, 2) == start.substr(0, 2)) ++figures.wideKeptBySystem;
        }
        std::vector<std::string> texts = {textOf(start), textOf(readBytes(mineFile)),
                                          textOf(readBytes(theirsFile))};
        std::string opNames;
        for (const Op& op : ops) {
            opNames += "[" + op.section + "]\n" + op.key + "=\n";
            for (const auto& kv : op.keyValues) opNames += kv.first + "=\n";
        }
        texts.push_back(opNames);
        const std::set<Query> queries = queriesFor(texts);

        // Each file reads the same through both readers...
        compareReadings(mineFile, queries, what + " (our file)");
        compareReadings(theirsFile, queries, what + " (system's file)");
        // ...and both files hold the same, but for our decisions.
        const IniDocument mine = SettingsFile(mineFile).read();
        const IniDocument theirs = SettingsFile(theirsFile).read();
        const Names original = namesIn(textOf(start));
        for (const Query& q : queries) {
            ++figures.keys;
            const std::string a = mine.text(q.section, q.key, kDefault);
            const std::string b = theirs.text(q.section, q.key, kDefault);
            if (a == b) continue;
            if (auto reason = expectedReason(q, ops, original, texts, a, b)) {
                ++figures.differences[*reason];
                continue;
            }
            ADD_FAILURE() << what << ": [" << q.section << "] " << q.key << "\n our file:      {" << a
                          << "}\n system's file: {" << b << "}\n start:\n"
                          << textOf(start) << "\n ours:\n"
                          << textOf(readBytes(mineFile)) << "\n system's:\n"
                          << textOf(readBytes(theirsFile));
        }
    }
}

class FiguresPrinter : public ::testing::Environment {
public:
    void TearDown() override {
        std::printf(
            "[ figures  ] settings-file differential: %zu files, %zu write sequences, %zu keys compared\n",
            figures.files, figures.sequences, figures.keys);
        std::printf(
            "[ figures  ]   of them UTF-16: %zu files, %zu write sequences (the system kept UTF-16 "
            "and its mark in %zu)\n",
            figures.wideFiles, figures.wideSequences, figures.wideKeptBySystem);
        for (Reason r : {Reason::WholeValues, Reason::Comment, Reason::NoEquals, Reason::EveryErased,
                         Reason::LineBreaks, Reason::Quoted})
            std::printf("[ figures  ]   differences, %s: %zu\n", reasonName(r), figures.differences[r]);
    }
};
const auto* const kFigures = ::testing::AddGlobalTestEnvironment(new FiguresPrinter);

}  // namespace
