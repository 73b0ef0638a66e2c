#pragma once
// The settings file: a reader and writer of the Windows initialization-file format.
//
// Reading: section and key names compared without regard to ASCII case, blanks around
// names and values trimmed, one pair of matching surrounding quotes removed from a
// value, ";" lines are comments, the first section of a name and the first of two
// equal keys win, a line without "=" is no key, LF, CRLF and a lone CR end a line, a
// UTF-8 BOM tolerated. A UTF-16 file (LE or BE, told by its mark) is read as its text in
// UTF-8 and written back in UTF-16 of the same byte order, its mark first; a file whose
// encoding cannot be read (Text.h: EncodingFault) reads as empty and is never written.
// Writing keeps every other line as it was, its line end included; new lines take the
// first line's end; a file is always replaced whole.
// Which reader is each rule's reference and which are its fast paths: the map in
// launch/LaunchList.h.

#include "common/FailureTexts.h"
#include "common/FileSystem.h"
#include "common/Text.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel {

bool equalsIgnoreCase(std::string_view a, std::string_view b);

std::string toLowerAscii(std::string_view text);

// One reading of a file: every key of an operation is answered from it.
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view bytes);
    // Takes the bytes over without copying them (a UTF-16 file's are decoded).
    static IniDocument parseTaking(std::string&& bytes);

    // The file's encoding, kept by serialize(); a fault: the document reads as empty and
    // serializes to the file's bytes unchanged, edits left out.
    FileEncoding encoding() const { return encoding_; }
    EncodingFault fault() const { return fault_; }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string text(std::string_view section, std::string_view key, std::string_view fallback) const;

    // Calls visit for every key line of the first section of that name in file order,
    // equal keys included, read as value() reads them, until it returns false; the
    // views stay valid until the document changes. One pass over the lines, without
    // the index that value() builds.
    struct KeyValue {
        std::string_view key;
        std::string_view value;
    };
    void forEachKey(std::string_view section, const std::function<bool(const KeyValue&)>& visit) const;
    // What value() gives, found by a pass over the lines that stops at the key, without
    // building the index: for a reader that asks one key of a large file.
    std::optional<std::string> scanValue(std::string_view section, std::string_view key) const;

    // Erases every section of that name and writes it anew, with the keys in the given
    // order, where the first of them stood (at the end when there was none).
    void replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& keyValues);
    // Erases every section of that name, its header and keys.
    void eraseSection(std::string_view section);
    // keyCount keys made by keyValueAt(k, key): it sets key (a buffer kept between calls)
    // and returns the value, which need only live until the next call. A long section is
    // written without a string per key.
    using KeyValueAt = std::function<std::string_view(std::size_t k, std::string& key)>;
    // What replaceSection then serialize() give for a file of those bytes, composed into
    // out (its memory reused) in one pass over them, without a document or a line table.
    // A file whose encoding cannot be read gives its fault, and out is cleared.
    static EncodingFault replaceSectionIn(std::string_view fileBytes, std::string_view section,
                                          std::size_t keyCount, const KeyValueAt& keyValueAt,
                                          std::string& out);

    std::string serialize() const;

    // How a line ends.
    enum class LineEnd : unsigned char { Lf, CrLf, Cr };

private:
    // A line's text (without its line end) lies in text_: one block for the whole file
    // instead of an allocation per line.
    static std::string_view endText(LineEnd end) {
        return end == LineEnd::Lf ? "\n" : end == LineEnd::CrLf ? "\r\n" : "\r";
    }
    struct Line {
        std::size_t offset = 0;
        std::size_t length = 0;
        LineEnd end = LineEnd::Lf;
    };
    struct SectionIndex {
        std::unordered_map<std::string, std::string> values;  // lower-case key -> value
    };

    std::string_view lineText(const Line& line) const { return {text_.data() + line.offset, line.length}; }
    // The lines as UTF-8 text, before a UTF-16 file's encoding.
    std::string serializeText() const;
    // "[section]" appended to text_.
    Line newHeaderLine(std::string_view section, LineEnd end);
    // "key=value" appended to text_, the value encoded as written.
    Line newKeyLine(std::string_view key, std::string_view value, LineEnd end);
    // The line table, made at the first use: a reader that walks the keys once needs none.
    const std::vector<Line>& lines() const;
    std::vector<Line>& lines();
    // Calls visit for every line's text (without its line end) until it returns false.
    template <class Visit>
    void forEachLine(Visit&& visit) const;

    // The first section of that name, indexed.
    std::optional<SectionIndex> indexSection(std::string_view name) const;
    // Erases every section of that name and puts block (when given) where the first stood.
    void replaceSectionLines(std::string_view section, std::vector<Line>* block);
    const SectionIndex* find(std::string_view section) const;
    LineEnd lineEnd() const;
    // [begin, end) line ranges of every section of that name.
    std::vector<std::pair<std::size_t, std::size_t>> sectionRanges(std::string_view section) const;

    // The file's text from textStart_ (after a BOM; a file that cannot be read lies
    // wholly before it) to textEnd_, then the text of lines added; a UTF-16 file's text
    // decoded. Views handed out point into it, so it is always on the heap: a moved string
    // keeps its block in place only then.
    std::string text_;
    std::size_t textStart_ = 0;
    std::size_t textEnd_ = 0;
    mutable std::vector<Line> lines_;
    mutable bool linesMade_ = false;
    bool bom_ = false;
    bool finalLineEnd_ = true;
    FileEncoding encoding_ = FileEncoding::Bytes;
    EncodingFault fault_ = EncodingFault::None;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string, std::optional<SectionIndex>> index_;  // sections asked for
};

// What a reading of the settings file at path reports when it was refused: a file too
// large (tooLargeText), or one in a place another user could change (unsafePlaceText).
// Throws that Failure; returns for any other status.
void reportRefusedReading(fs::ReadStatus status, const std::string& path);

// A save reads the old file in blocks and composes and writes the new one in blocks, as
// large as these: neither lies whole in memory. A test seam too: the file cut anywhere
// gives the same bytes.
struct SaveBlocks {
    std::size_t read = 256 << 10;
    std::size_t write = 1 << 20;
};

// A save composed and written beside the settings file, not yet in its place: other work
// can be done while the disk takes the bytes. Destroyed uncommitted, it leaves the file
// as it was.
class PreparedSave {
public:
    PreparedSave(PreparedSave&&) noexcept = default;
    PreparedSave& operator=(PreparedSave&&) noexcept = default;
    // The new file put in the old one's place. Throws Failure "Ne peut écrire dans <path>".
    void commit();

private:
    friend class SettingsFile;
    PreparedSave(std::string path, fs::FileReplacement replacement)
        : path_(std::move(path)), replacement_(std::move(replacement)) {}
    std::string path_;
    fs::FileReplacement replacement_;
};

// The settings file on disk. Every operation reads the file anew; nothing is cached.
class SettingsFile {
public:
    // folderToMake: the file's own folder, made (with those above it) by a write when it
    // is missing; empty: a missing folder cannot be written.
    explicit SettingsFile(std::string path, std::string folderToMake = {})
        : path_(std::move(path)), folderToMake_(std::move(folderToMake)) {}
    const std::string& path() const { return path_; }

    // A missing or unreadable file reads as empty: every key gives its default. A file
    // above the size bound (fs::kMaxFileSize) or in an unsafe place throws the Failure
    // of reportRefusedReading, one whose encoding cannot be read
    // unreadableEncodingText(path).
    IniDocument read() const;
    // Why the file is there but cannot be read, for the report at start-up; empty when
    // it can be read or is missing (the first run). Reads none of its bytes.
    std::string unreadableReport() const;
    // Replaces the whole file atomically. Throws Failure "Ne peut écrire dans <path>"
    // (with why, for a document whose encoding could not be read).
    void write(const IniDocument& document) const;
    // One read and one atomic write: the section replaced, everything else kept.
    // Throws the write failure also when the existing file cannot be read, so that
    // what could not be read is never overwritten.
    void replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& keyValues) const;
    // The old file read, and the new one composed and written, in blocks of that size.
    void replaceSection(std::string_view section, std::size_t keyCount,
                        const IniDocument::KeyValueAt& keyValueAt, SaveBlocks blocks = {}) const;
    // The same up to the commit: throws what replaceSection throws before it.
    PreparedSave prepareSection(std::string_view section, std::size_t keyCount,
                                const IniDocument::KeyValueAt& keyValueAt, SaveBlocks blocks = {}) const;

private:
    void makeFolder() const;

    std::string path_;
    std::string folderToMake_;
};

}  // namespace quorvel
