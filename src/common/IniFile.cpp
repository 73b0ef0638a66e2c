#include "common/IniFile.h"
#include "common/IniLines.h"

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace quorvel {

using namespace ini_lines;

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

namespace {

void appendHeaderLine(std::string& out, std::string_view section) {
    out += '[';
    out.append(trim(section));
    out += ']';
}

// Whether text may hold a line break: a byte below 14 sought eight bytes at a time, as
// most values hold none (a true is then checked byte by byte).
bool mayHoldLineBreak(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    auto flagged = [](std::uint64_t word) { return ((word - 14 * ones) & ~word & highs) != 0; };
    std::uint64_t word = ~std::uint64_t{0};  // a short text's missing bytes are none
    if (text.size() < 8) {
        if (!text.empty()) std::memcpy(&word, text.data(), text.size());
        return flagged(word);
    }
    for (std::size_t at = 0; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (flagged(word)) return true;
    }
    std::memcpy(&word, text.data() + text.size() - 8, 8);  // the last bytes, overlapping
    return flagged(word);
}

// "key=value" and the line end, the value encoded as written. What is written must read
// back unchanged: line breaks cannot stand in a value, and a value that trimming or
// quote removal would alter is protected by one pair of quotes.
void appendKeyLine(std::string& out, std::string_view key, std::string_view value,
                   std::string_view end = {}) {
    const bool altered = (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) ||
                         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front());
    out.append(key);
    out += '=';
    if (altered) out += '"';
    const std::size_t from = out.size();
    out.append(value);
    if (mayHoldLineBreak(value) &&
        (std::memchr(value.data(), '\n', value.size()) || std::memchr(value.data(), '\r', value.size()))) {
        char* const stop = out.data() + out.size();
        for (char* c = out.data() + from; c != stop; ++c)
            if (*c == '\r' || *c == '\n') *c = ' ';
    }
    if (altered) out += '"';
    out.append(end);
}

// Where lines that did not stand side by side now meet, a lone CR ending the first and
// an empty line ending in LF would read back as one CRLF, and the empty line would be
// lost: the CR's line then ends in CRLF.
bool mergesWithLoneCr(const std::string& out, std::string_view next) {
    return !out.empty() && out.back() == '\r' && !next.empty() && next.front() == '\n';
}

std::string_view lineEndText(IniDocument::LineEnd end) {
    return end == IniDocument::LineEnd::Lf ? "\n" : end == IniDocument::LineEnd::CrLf ? "\r\n" : "\r";
}

// What replaceSection then serialize() make of a file's single-byte text, composed as
// the text comes: the lines the document would keep are copied as they stand, their own
// line ends included, the section written where its first header stood. The text may
// come in pieces, and what is composed may be taken away whenever it has grown to
// drainAt bytes: a file of any size is composed in memory of a block's size.
class SectionComposer {
public:
    SectionComposer(std::string_view section, std::size_t keyCount, const IniDocument::KeyValueAt& keyValueAt,
                    std::string& out, std::size_t drainAt = std::string::npos,
                    std::function<void()> drain = nullptr)
        : section_(section),
          wanted_(trim(section)),
          keyCount_(keyCount),
          keyValueAt_(keyValueAt),
          out_(out),
          drainAt_(drainAt),
          drain_(std::move(drain)) {}

    // The lines of text from start (after a BOM, which the caller has put out), up to the
    // last that is sure to be whole unless last; returns where the lines not taken begin.
    std::size_t feed(std::string_view text, std::size_t start, bool last) {
        return splitLines(
            text, start,
            [&](std::size_t offset, std::size_t length, IniDocument::LineEnd end, bool ended) {
                line(text.substr(offset, length),
                     text.substr(offset, length + (ended ? lineEndText(end).size() : 0)), end, ended);
                return true;
            },
            last);
    }

    // After the last line.
    void finish() {
        keep(pending_);
        pending_.clear();
        if (placed_) return;
        if (!lastEnded_) out_ += lineEndText(lastEnd_);  // the old last line now needs its end
        writeSection();
    }

private:
    void line(std::string_view text, std::string_view whole, IniDocument::LineEnd end, bool ended) {
        if (!seen_)
            newEnd_ = lineEndText(ended ? end : IniDocument::LineEnd::Lf);  // new lines take the first's
        seen_ = true;
        if (ended) lastEnd_ = end;
        lastEnded_ = ended;
        // Most lines of a long section are keys as a save writes them: neither headers
        // nor blank, told by their first byte.
        const auto first = text.empty() ? '\0' : text.front();
        const bool plain = static_cast<unsigned char>(first) > ' ' && first != '[' && first != ';';
        if (!plain) {
            if (auto name = headerName(text)) {
                // The blank lines and comments that ended a section of the name stay
                // with what follows.
                keep(pending_);
                pending_.clear();
                inside_ = equalsIgnoreCase(*name, wanted_);
                if (!inside_) {
                    keep(whole);
                    return;
                }
                if (!placed_) writeSection();
                placed_ = true;
                gap_ = true;
                return;
            }
        }
        if (!inside_) {
            keep(whole);
            return;
        }
        // A section ends after its last line that is neither blank nor a comment.
        if (plain || holdsContent(text))
            pending_.clear();
        else
            pending_.append(whole);
    }

    // Kept text, after what was left out or written in its place: a lone CR ending the
    // one and an empty line ending in LF would read back as one CRLF, and the empty line
    // would be lost: the CR's line then ends in CRLF.
    void keep(std::string_view run) {
        if (run.empty()) return;
        if (gap_ && run.front() == '\n' && lastByte() == '\r') out_ += '\n';
        gap_ = false;
        out_.append(run);
        drainWhenFull();
    }

    void writeSection() {
        appendHeaderLine(out_, section_);
        out_ += newEnd_;
        std::string key;
        for (std::size_t k = 0; k < keyCount_; ++k) {
            const std::string_view value = keyValueAt_(k, key);
            appendKeyLine(out_, key, value, newEnd_);
            drainWhenFull();
        }
        gap_ = true;
    }

    char lastByte() const { return out_.empty() ? drained_ : out_.back(); }
    void drainWhenFull() {
        if (out_.size() < drainAt_ || !drain_) return;
        drained_ = out_.back();
        drain_();
    }

    std::string_view section_;
    std::string_view wanted_;
    std::size_t keyCount_;
    const IniDocument::KeyValueAt& keyValueAt_;
    std::string& out_;
    std::size_t drainAt_;
    std::function<void()> drain_;
    char drained_ = '\0';               // the last byte taken away
    std::string_view newEnd_ = "\r\n";  // a file without lines
    bool seen_ = false;
    bool inside_ = false;
    bool placed_ = false;
    bool gap_ = false;  // lines were left out or written since the last kept one
    bool lastEnded_ = true;
    IniDocument::LineEnd lastEnd_ = IniDocument::LineEnd::Lf;  // of the last ended line
    std::string pending_;  // blank lines and comments after the section's last content line
};

}  // namespace

IniDocument IniDocument::parse(std::string_view bytes) { return parseTaking(std::string(bytes)); }

IniDocument IniDocument::parseTaking(std::string&& bytes) {
    IniDocument doc;
    doc.text_ = std::move(bytes);
    if (doc.text_.capacity() < 32) doc.text_.reserve(32);  // never inline: see text_
    const FileText kind = toReadableText(doc.text_);
    doc.encoding_ = kind.encoding;
    doc.fault_ = kind.fault;
    if (doc.fault_ != EncodingFault::None) {  // no lines: the bytes are kept only to be given back
        doc.textStart_ = doc.textEnd_ = doc.text_.size();
        doc.lines();
        return doc;
    }
    // After a UTF-16 mark, U+FEFF is a character of the first line, as Windows reads it.
    doc.textStart_ = doc.encoding_ == FileEncoding::Bytes ? bomLength(doc.text_) : 0;
    doc.bom_ = doc.textStart_ > 0;
    doc.textEnd_ = doc.text_.size();
    doc.finalLineEnd_ =
        doc.textEnd_ == doc.textStart_ || doc.text_.back() == '\n' || doc.text_.back() == '\r';
    // The walk over the text skips a BOM: a text that begins with one but is not to skip
    // it is read through the line table.
    if (bomLength(doc.text_) != doc.textStart_) doc.lines();
    return doc;
}

template <class Visit>
void IniDocument::forEachLine(Visit&& visit) const {
    if (linesMade_) {
        for (const Line& line : lines_)
            if (!visit(lineText(line))) return;
        return;
    }
    walkLines(std::string_view(text_.data(), textEnd_), visit);
}

const std::vector<IniDocument::Line>& IniDocument::lines() const {
    if (linesMade_) return lines_;
    linesMade_ = true;
    const std::string_view text(text_.data(), textEnd_);
    lines_.reserve(static_cast<std::size_t>(
                       std::count(text.begin() + static_cast<std::ptrdiff_t>(textStart_), text.end(), '\n')) +
                   1);
    splitLines(text, textStart_, [&](std::size_t offset, std::size_t length, LineEnd end, bool ended) {
        // A last line without an end takes the file's, should anything follow later.
        if (!ended) end = lines_.empty() ? LineEnd::Lf : lines_.back().end;
        lines_.push_back({offset, length, end});
        return true;
    });
    return lines_;
}

std::vector<IniDocument::Line>& IniDocument::lines() {
    static_cast<const IniDocument&>(*this).lines();
    indexed_ = false;  // asked for to change them
    return lines_;
}

IniDocument::Line IniDocument::newHeaderLine(std::string_view section, LineEnd end) {
    const std::size_t start = text_.size();
    appendHeaderLine(text_, section);
    return Line{start, text_.size() - start, end};
}

IniDocument::Line IniDocument::newKeyLine(std::string_view key, std::string_view value, LineEnd end) {
    const std::size_t start = text_.size();
    appendKeyLine(text_, key, value);
    return Line{start, text_.size() - start, end};
}

std::optional<IniDocument::SectionIndex> IniDocument::indexSection(std::string_view name) const {
    std::optional<SectionIndex> found;
    if (name.empty()) found.emplace();  // the keys before the first header, as Windows reads them
    forEachLine([&](std::string_view line) {
        if (auto header = headerName(line)) {
            if (found) return false;  // later sections of a name are not read
            if (equalsIgnoreCase(*header, name)) found.emplace();
            return true;
        }
        if (!found) return true;
        if (auto kv = keyLine(line)) found->values.try_emplace(toLowerAscii(kv->key), kv->value);
        return true;
    });
    return found;
}

const IniDocument::SectionIndex* IniDocument::find(std::string_view section) const {
    // Only the sections asked for are indexed: a file of a million sections costs a
    // scan per section asked, not a million indexes.
    if (!indexed_) {
        index_.clear();
        indexed_ = true;
    }
    std::string name = toLowerAscii(trim(section));
    auto it = index_.find(name);
    if (it == index_.end()) it = index_.emplace(name, indexSection(name)).first;
    return it->second ? &*it->second : nullptr;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const SectionIndex* s = find(section);
    if (!s) return std::nullopt;
    auto it = s->values.find(toLowerAscii(trim(key)));
    if (it == s->values.end()) return std::nullopt;
    return it->second;
}

std::string IniDocument::text(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
    auto v = value(section, key);
    return v ? *v : std::string(fallback);
}

void IniDocument::forEachKey(std::string_view section,
                             const std::function<bool(const KeyValue&)>& visit) const {
    walkKeys(section, visit, [&](auto&& line) { forEachLine(line); });
}

std::optional<std::string> IniDocument::scanValue(std::string_view section, std::string_view key) const {
    std::optional<std::string> found;
    const std::string_view wanted = trim(key);
    forEachKey(section, [&](const KeyValue& kv) {
        if (equalsIgnoreCase(kv.key, wanted)) found = std::string(kv.value);
        return !found;
    });
    return found;
}

std::vector<std::pair<std::size_t, std::size_t>> IniDocument::sectionRanges(std::string_view section) const {
    // A section ends after its last line that is neither blank nor a comment: the
    // blank lines and comments before the next header stay with what follows.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::string_view wanted = trim(section);
    bool inside = false;
    lines();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = headerName(lineText(lines_[i]))) {
            inside = equalsIgnoreCase(*name, wanted);
            if (inside) ranges.emplace_back(i, i + 1);
            continue;
        }
        if (inside && holdsContent(lineText(lines_[i]))) ranges.back().second = i + 1;
    }
    return ranges;
}

IniDocument::LineEnd IniDocument::lineEnd() const {
    return lines().empty() ? LineEnd::CrLf : lines_.front().end;
}

void IniDocument::replaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& keyValues) {
    std::vector<Line> block;
    const LineEnd end = lineEnd();
    block.reserve(keyValues.size() + 1);
    block.push_back(newHeaderLine(section, end));
    for (const auto& [key, value] : keyValues) block.push_back(newKeyLine(key, value, end));
    replaceSectionLines(section, &block);
}

void IniDocument::eraseSection(std::string_view section) { replaceSectionLines(section, nullptr); }

EncodingFault IniDocument::replaceSectionIn(std::string_view fileBytes, std::string_view section,
                                            std::size_t keyCount, const KeyValueAt& keyValueAt,
                                            std::string& out) {
    const FileText kind = encodingOf(fileBytes);
    if (kind.fault != EncodingFault::None) {
        out.clear();
        return kind.fault;
    }
    auto compose = [&](std::string_view text, std::size_t start, std::string& into) {
        into.clear();
        into.reserve(text.size() + 64);
        into.append(text.substr(0, start));
        SectionComposer composer(section, keyCount, keyValueAt, into);
        composer.feed(text, start, true);
        composer.finish();
    };
    if (kind.encoding == FileEncoding::Bytes) {
        compose(fileBytes, bomLength(fileBytes), out);
        return EncodingFault::None;
    }
    // UTF-16: composed as UTF-8 text, then encoded as the file was.
    std::string text, composed;
    if (const EncodingFault fault = decodeUtf16(fileBytes, kind.encoding, text);
        fault != EncodingFault::None) {
        out.clear();
        return fault;
    }
    compose(text, 0, composed);
    encodeText(composed, kind.encoding, out);
    return EncodingFault::None;
}

void IniDocument::replaceSectionLines(std::string_view section, std::vector<Line>* block) {
    lines();
    indexed_ = false;
    auto ranges = sectionRanges(section);
    std::vector<Line> out;
    out.reserve(lines_.size() + (block ? block->size() : 0));
    size_t next = 0;
    bool placed = false;
    for (const auto& [begin, end] : ranges) {
        for (size_t i = next; i < begin; ++i) out.push_back(std::move(lines_[i]));
        if (block && !placed) {
            for (Line& l : *block) out.push_back(std::move(l));
            placed = true;
        }
        next = end;
    }
    for (size_t i = next; i < lines_.size(); ++i) out.push_back(std::move(lines_[i]));
    if (block && !placed) {
        if (!out.empty()) finalLineEnd_ = true;  // the old last line now needs its end
        for (Line& l : *block) out.push_back(std::move(l));
    }
    // The old last line was erased: whatever now ends the file had a line end.
    if (!ranges.empty() && ranges.back().second == lines_.size()) finalLineEnd_ = true;
    lines_ = std::move(out);
    if (lines_.empty()) finalLineEnd_ = true;
    indexed_ = false;
}

std::string IniDocument::serialize() const {
    if (fault_ != EncodingFault::None) return text_.substr(0, textEnd_);
    if (encoding_ != FileEncoding::Bytes) {
        std::string file;
        encodeText(linesMade_ ? serializeText() : text_, encoding_, file);
        return file;
    }
    if (!linesMade_) return text_;  // unchanged: the file's own bytes, BOM included
    return serializeText();
}

std::string IniDocument::serializeText() const {
    std::string out;
    out.reserve(text_.size() + 2 * lines_.size() + 3);
    if (bom_) out = kBom;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const bool ended = i + 1 < lines_.size() || finalLineEnd_;
        const std::string_view text = lineText(lines_[i]);
        if (text.empty() && ended && mergesWithLoneCr(out, endText(lines_[i].end))) out += '\n';
        out += text;
        if (ended) out += endText(lines_[i].end);
    }
    return out;
}

void reportRefusedReading(fs::ReadStatus status, const std::string& path) {
    if (status == fs::ReadStatus::TooLarge) throw Failure(tooLargeText(path));
    if (status == fs::ReadStatus::Unsafe) {
        const std::string unsafe = fs::unsafePlace(path);
        throw Failure(unsafePlaceText(path, unsafe.empty() ? path : unsafe));
    }
}

IniDocument SettingsFile::read() const {
    std::string bytes;
    const fs::ReadStatus status = fs::readWholeFile(path_, bytes);
    if (status == fs::ReadStatus::Ok) {
        IniDocument doc = IniDocument::parseTaking(std::move(bytes));
        if (doc.fault() != EncodingFault::None) throw Failure(unreadableEncodingText(path_, doc.fault()));
        return doc;
    }
    reportRefusedReading(status, path_);
    return {};
}

std::string SettingsFile::unreadableReport() const {
    const fs::Unreadable why = fs::whyUnreadable(path_);
    // A file in a place another user could change is told as the readers tell it, so
    // that it is told once; what is no file at all is told as such first.
    if (why == fs::Unreadable::None || why == fs::Unreadable::Other) {
        if (const std::string unsafe = fs::unsafePlace(path_); !unsafe.empty())
            return unsafePlaceText(path_, unsafe);
    }
    return unreadableText(path_, why);
}

void SettingsFile::makeFolder() const {
    if (!folderToMake_.empty()) fs::makeFolders(folderToMake_);
}

void SettingsFile::write(const IniDocument& document) const {
    if (document.fault() != EncodingFault::None)
        throw Failure(cannotWriteEncodingText(path_, document.fault()));
    makeFolder();
    if (!fs::replaceFileAtomically(path_, document.serialize())) throw Failure(cannotWriteText(path_));
}

void SettingsFile::replaceSection(std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keyValues) const {
    replaceSection(section, keyValues.size(), [&](std::size_t k, std::string& key) {
        key = keyValues[k].first;
        return std::string_view(keyValues[k].second);
    });
}

void PreparedSave::commit() {
    if (!replacement_.commit()) throw Failure(cannotWriteText(path_));
}

void SettingsFile::replaceSection(std::string_view section, std::size_t keyCount,
                                  const IniDocument::KeyValueAt& keyValueAt, SaveBlocks blocks) const {
    prepareSection(section, keyCount, keyValueAt, blocks).commit();
}

PreparedSave SettingsFile::prepareSection(std::string_view section, std::size_t keyCount,
                                          const IniDocument::KeyValueAt& keyValueAt,
                                          SaveBlocks blocks) const {
    makeFolder();
    fs::FileIdentity identity;
    // Made once the file is open, and given what it read: only the file just read is
    // replaced, never one put in its place meanwhile.
    std::optional<fs::FileReplacement> replacement;
    std::string composed;
    composed.reserve(blocks.write + blocks.write / 4);
    auto drain = [&] {
        if (!replacement) replacement.emplace(path_, &identity);
        replacement->write(composed);
        composed.clear();
    };
    SectionComposer composer(section, keyCount, keyValueAt, composed, std::max<std::size_t>(blocks.write, 1),
                             drain);
    bool started = false;
    bool singleByte = true;
    std::string block;
    const fs::ReadStatus status = fs::readInBlocks(
        path_, block,
        [&](std::string_view text, bool last) -> std::size_t {
            std::size_t start = 0;
            if (!started) {
                if (text.size() < 4 && !last) return 0;  // the encoding is told by the first four bytes
                started = true;
                singleByte = encodingOf(text).singleByte();
                if (!singleByte) return fs::kStopReading;
                start = bomLength(text);
                composed.append(text.substr(0, start));
            }
            if (replacement && !replacement->ok()) return fs::kStopReading;
            return composer.feed(text, start, last);
        },
        blocks.read, &identity);
    // What could not be read is never overwritten.
    if (status != fs::ReadStatus::Ok && status != fs::ReadStatus::Missing)
        throw Failure(cannotWriteText(path_));
    if (!singleByte) {
        // UTF-16, or a text that cannot be read: the file read whole, as it is small.
        replacement.reset();
        std::string read, written;
        if (fs::readWholeFile(path_, read, &identity) != fs::ReadStatus::Ok)
            throw Failure(cannotWriteText(path_));
        // Nor is a file whose text could not be read: a save would add text in another encoding.
        if (const EncodingFault fault =
                IniDocument::replaceSectionIn(read, section, keyCount, keyValueAt, written);
            fault != EncodingFault::None)
            throw Failure(cannotWriteEncodingText(path_, fault));
        fs::FileReplacement whole(path_, &identity);
        if (!whole.write(written)) throw Failure(cannotWriteText(path_));
        return PreparedSave(path_, std::move(whole));
    }
    if (!replacement || replacement->ok()) {
        composer.finish();
        drain();
    }
    if (!replacement->ok()) throw Failure(cannotWriteText(path_));
    replacement->startFlush();
    return PreparedSave(path_, std::move(*replacement));
}

}  // namespace quorvel
