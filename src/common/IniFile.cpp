#include "common/IniFile.h"
#include "common/IniLines.h"

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/FileSystem.h"

#include <algorithm>
#include <cstring>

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

// "key=value", the value encoded as written. What is written must read back unchanged:
// line breaks cannot stand in a value, and a value that trimming or quote removal would
// alter is protected by one pair of quotes.
void appendKeyLine(std::string& out, std::string_view key, std::string_view value) {
    const bool altered = trim(value).size() != value.size() ||
                         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front());
    out.append(key);
    out += '=';
    if (altered) out += '"';
    const std::size_t from = out.size();
    out.append(value);
    // Most values hold no line break: two memchr passes tell it faster than a byte loop.
    if (!value.empty() &&
        (std::memchr(value.data(), '\n', value.size()) || std::memchr(value.data(), '\r', value.size()))) {
        char* const end = out.data() + out.size();
        for (char* c = out.data() + from; c != end; ++c)
            if (*c == '\r' || *c == '\n') *c = ' ';
    }
    if (altered) out += '"';
}

// Where lines that did not stand side by side now meet, a lone CR ending the first and
// an empty line ending in LF would read back as one CRLF, and the empty line would be
// lost: the CR's line then ends in CRLF.
bool mergesWithLoneCr(const std::string& out, std::string_view next) {
    return !out.empty() && out.back() == '\r' && !next.empty() && next.front() == '\n';
}

void appendKept(std::string& out, std::string_view run) {
    if (mergesWithLoneCr(out, run)) out += '\n';
    out.append(run);
}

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
    if (kind.encoding == FileEncoding::Bytes) {
        replaceSectionInText(fileBytes, bomLength(fileBytes), section, keyCount, keyValueAt, out);
        return EncodingFault::None;
    }
    // UTF-16: composed as UTF-8 text, then encoded as the file was.
    std::string text, composed;
    if (const EncodingFault fault = decodeUtf16(fileBytes, kind.encoding, text);
        fault != EncodingFault::None) {
        out.clear();
        return fault;
    }
    replaceSectionInText(text, 0, section, keyCount, keyValueAt, composed);
    encodeText(composed, kind.encoding, out);
    return EncodingFault::None;
}

void IniDocument::replaceSectionInText(std::string_view fileBytes, std::size_t start,
                                       std::string_view section, std::size_t keyCount,
                                       const KeyValueAt& keyValueAt, std::string& out) {
    // The lines the document would keep are copied as they stand, their own line ends
    // included, in runs from kept up to the next header of the section.
    out.clear();
    out.reserve(fileBytes.size() + 64);
    out.append(fileBytes.substr(0, start));
    const std::string_view wanted = trim(section);
    std::string_view newEnd = endText(LineEnd::CrLf);  // a file without lines
    bool inside = false;
    bool placed = false;
    bool lastEnded = true;
    LineEnd lastEnd = LineEnd::Lf;  // of the last ended line: an unended last line takes it
    std::size_t kept = start;
    auto writeSection = [&] {
        appendHeaderLine(out, section);
        out += newEnd;
        std::string key;
        for (std::size_t k = 0; k < keyCount; ++k) {
            const std::string_view value = keyValueAt(k, key);
            appendKeyLine(out, key, value);
            out += newEnd;
        }
    };
    splitLines(fileBytes, start, [&](std::size_t offset, std::size_t length, LineEnd end, bool ended) {
        if (offset == start) newEnd = endText(ended ? end : LineEnd::Lf);  // new lines take the first's
        const std::string_view line = fileBytes.substr(offset, length);
        const std::size_t next = offset + length + (ended ? endText(end).size() : 0);
        if (ended) lastEnd = end;
        lastEnded = ended;
        if (auto name = headerName(line)) {
            inside = equalsIgnoreCase(*name, wanted);
            if (!inside) return true;
            appendKept(out, fileBytes.substr(kept, offset - kept));
            if (!placed) writeSection();
            placed = true;
            kept = next;
            return true;
        }
        // A section ends after its last line that is neither blank nor a comment.
        if (inside && holdsContent(line)) kept = next;
        return true;
    });
    appendKept(out, fileBytes.substr(kept));
    if (placed) return;
    if (!lastEnded) out += endText(lastEnd);  // the old last line now needs its end
    writeSection();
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

namespace {

// The file read and the file composed, kept from one save to the next: a long list is
// saved without fresh memory each time. One pair per thread (the program saves from its
// one thread); a save begun while another runs on the same thread uses buffers of its own.
struct SaveBuffers {
    std::string read;
    std::string written;
    bool busy = false;
};
thread_local SaveBuffers keptBuffers;

class SaveBuffersLease {
public:
    SaveBuffersLease() : buffers_(keptBuffers.busy ? own_ : keptBuffers) { buffers_.busy = true; }
    ~SaveBuffersLease() {
        // A buffer far beyond what this save needed (a list cut down, a big file replaced
        // by a small one) or beyond the size bound (a save refused) is given back: kept,
        // it would hold that memory for the whole run.
        for (std::string* b : {&buffers_.read, &buffers_.written}) {
            if (b->capacity() > fs::kMaxFileSize ||
                (b->capacity() > kKeepAtLeast && b->capacity() / 4 > b->size()))
                std::string().swap(*b);
        }
        buffers_.busy = false;
    }
    SaveBuffersLease(const SaveBuffersLease&) = delete;
    SaveBuffersLease& operator=(const SaveBuffersLease&) = delete;
    SaveBuffers& operator*() { return buffers_; }

private:
    static constexpr std::size_t kKeepAtLeast = 1 << 20;
    SaveBuffers own_;
    SaveBuffers& buffers_;
};

}  // namespace

void SettingsFile::replaceSection(std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keyValues) const {
    replaceSection(section, keyValues.size(), [&](std::size_t k, std::string& key) {
        key = keyValues[k].first;
        return std::string_view(keyValues[k].second);
    });
}

void SettingsFile::replaceSection(std::string_view section, std::size_t keyCount,
                                  const IniDocument::KeyValueAt& keyValueAt) const {
    makeFolder();
    SaveBuffersLease lease;
    SaveBuffers& buffers = *lease;
    fs::FileIdentity identity;
    const fs::ReadStatus status = fs::readWholeFile(path_, buffers.read, &identity);
    // What could not be read is never overwritten.
    if (status != fs::ReadStatus::Ok && status != fs::ReadStatus::Missing)
        throw Failure(cannotWriteText(path_));
    // Nor is a file whose text could not be read: a save would add text in another encoding.
    if (const EncodingFault fault =
            IniDocument::replaceSectionIn(buffers.read, section, keyCount, keyValueAt, buffers.written);
        fault != EncodingFault::None)
        throw Failure(cannotWriteEncodingText(path_, fault));
    // Only the file just read is replaced, never one put in its place meanwhile.
    if (!fs::replaceFileAtomically(path_, buffers.written, &identity)) throw Failure(cannotWriteText(path_));
}

}  // namespace quorvel
