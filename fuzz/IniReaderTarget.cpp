// The settings-file reader on any bytes: reading and writing back unchanged, the
// queries agreeing with one another, and every edit read back as written.

#include "FuzzTargets.h"

#include "common/IniFile.h"
#include "common/Text.h"
#include "support/IniKeys.h"

#include <algorithm>

namespace quorvel::fuzz {

namespace {

// Names of sections that stand in the file, as a line "[name]" spells them.
std::vector<std::string> headerNames(std::string_view data) {
    std::vector<std::string> names;
    for (const std::string& line : linesOf(data)) {
        if (names.size() == 8) break;
        if (line.size() < 2 || line.front() != '[') continue;
        auto close = line.find(']');
        if (close != std::string::npos) names.push_back(line.substr(1, close - 1));
    }
    return names;
}

// What stands before a "=" on the first lines, split at every line end: every key that
// a reader can find is one of them.
std::vector<std::string> keyCandidates(std::string_view data) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < data.size() && keys.size() < 64) {
        const std::size_t end = std::min(data.find_first_of("\r\n", start), data.size());
        const std::string_view line = data.substr(start, end - start);
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos)
            keys.emplace_back(line.substr(0, eq));
        start = end + 1;
    }
    return keys;
}

// The index of value() holds the keys that a pass meets, no other.
void checkQueries(const IniDocument& doc, const std::string& section,
                  const std::vector<std::string>& candidates) {
    for (const std::string& key : test::distinctKeys(doc, section)) {
        auto value = doc.value(section, key);
        check(value.has_value(), "a listed key has no value");
        check(doc.text(section, key, "\001default") == *value, "text() differs from value()");
        check(doc.value(section, toLowerAscii(key)) == value, "key case matters");
    }
    for (const std::string& key : candidates)
        check(doc.value(section, key) == doc.scanValue(section, key), "value() differs from a pass's");
}

// The save, composed from the file's bytes, writes what the document would.
void checkSaveMatchesDocument(std::string_view data, const IniDocument& doc, const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& keyValues) {
    IniDocument edited = doc;
    edited.replaceSection(section, keyValues);
    std::string composed;
    IniDocument::replaceSectionIn(
        data, section, keyValues.size(),
        [&](std::size_t k, std::string& key) {
            key = keyValues[k].first;
            return std::string_view(keyValues[k].second);
        },
        composed);
    check(composed == edited.serialize(), "the save differs from the document's");
}

}  // namespace

void iniReader(std::string_view data) {
    const IniDocument doc = IniDocument::parse(data);
    check(doc.serialize() == data, "reading and writing back changed the file");
    if (doc.fault() != EncodingFault::None) {
        // Read as empty, and never composed into.
        check(test::distinctKeys(doc, "").empty() && test::distinctKeys(doc, "taskdir").empty(),
              "a file whose encoding cannot be read has keys");
        std::string composed = "x";
        check(IniDocument::replaceSectionIn(
                  data, "taskdir", 0, [](std::size_t, std::string&) { return std::string_view(); },
                  composed) == doc.fault() &&
                  composed.empty(),
              "a file whose encoding cannot be read was composed into");
        return;
    }

    std::vector<std::string> sections = headerNames(data);
    sections.insert(sections.end(), {"taskdir", "Reminder", ""});
    const std::vector<std::string> candidates = keyCandidates(data);
    for (const std::string& s : sections) checkQueries(doc, s, candidates);

    // Edits, with names as the program writes them and a value from the input.
    Input in(data);
    // The program's texts are UTF-8, which is all that a UTF-16 file can take unchanged.
    auto text = [&] { return doc.encoding() == FileEncoding::Bytes ? in.text() : textAsUtf8(in.text()); };
    const std::string value = text();
    const std::string section = (in.byte() & 1) ? "Reminder" : "TASKDIR";

    std::vector<std::pair<std::string, std::string>> keyValues = {{"Nombre", value}};
    for (int i = 0; i < 4 && !in.empty(); ++i) keyValues.emplace_back("menu" + std::to_string(i), text());
    for (const std::string& s : {section, sections.front()}) {
        checkSaveMatchesDocument(data, doc, s, keyValues);
        checkSaveMatchesDocument(data, doc, s, {});
    }
    IniDocument edited = doc;
    edited.replaceSection(section, keyValues);
    IniDocument back = IniDocument::parse(edited.serialize());
    check(test::distinctKeys(back, section).size() == keyValues.size(),
          "a replaced section holds other keys");
    for (const auto& [key, v] : keyValues)
        check(back.value(section, key) == storedForm(v), "a replaced section does not read back");

    edited.replaceSection(section, {});
    back = IniDocument::parse(edited.serialize());
    check(test::distinctKeys(back, section).empty() && back.value(section, "nombre") == std::nullopt,
          "an emptied section still holds keys");
}

}  // namespace quorvel::fuzz
