/*
 * Checks how the settings file is read and saved. An IniDocument holds a whole file, finds values
 * and can have one section written anew; a SettingsFile does the same to a file on disk, composing
 * the new bytes as it goes. The document serves as the measure: most save tests make the same edit
 * both ways and compare bytes. The rest cover what a save must leave alone: other sections, line
 * ends, a file put there meanwhile, and files in an encoding that cannot be read.
 */
#include "common/Failure.h"
#include "common/IniFile.h"
#include "common/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

// In expected, nullopt means that the key is absent, while "" means that it is there with nothing
// after the equals sign.
struct ReadCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// Puts eol between the lines and after the last one only if finalEol is set: "a" and "b" with "\n"
// give "a\nb" or "a\nb\n".
std::string joinLines(const std::vector<std::string>& lines, const std::string& eol, bool finalEol) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || finalEol) out += eol;
    }
    return out;
}

// encodeText fills its last argument; this wrapper returns the bytes, so that a table entry can be
// one expression.
std::string utf16(const std::string& text, FileEncoding encoding) {
    std::string file;
    encodeText(text, encoding, file);
    return file;
}

// What the launch-list save hands over: the section written anew.
std::string saveSection(const std::string& file,
                        const std::vector<std::pair<std::string, std::string>>& keys) {
    IniDocument doc = IniDocument::parse(file);
    doc.replaceSection("TASKDIR", keys);
    return doc.serialize();
}

}  // namespace

TEST(IniDocument, ReadsByTheRulesOfTheFormat) {
    // Blanks are trimmed first, then one pair of equal quotes is taken off: \"\"a\"\" gives \"a\".
    // A lone quote is first and last character at once but no pair, so it stays. Of several
    // sections or keys with one name the first counts, even when the key sought stands only in a
    // later section.
    const std::vector<ReadCase> cases = {
        {"names without regard to case", "[TASKDIR]\r\nNombre=2\r\n", "taskdir", "nombre", "2"},
        {"blanks around names and values", "[ s ]\n  menu0  =  a b  \n", "s", "menu0", "a b"},
        {"double quotes removed, inner blanks kept", "[s]\nk=\"  x  \"\n", "s", "k", "  x  "},
        {"single quotes removed", "[s]\nk='y'\n", "s", "k", "y"},
        {"unmatched quotes kept", "[s]\nk=\"z'\n", "s", "k", "\"z'"},
        {"only one pair removed", "[s]\nk=\"\"a\"\"\n", "s", "k", "\"a\""},
        {"a lone quote kept", "[s]\nk=\"\n", "s", "k", "\""},
        {"an equals sign inside the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"present but empty", "[s]\nk=\n", "s", "k", ""},
        {"a comment is no key", "[s]\n;k=1\n", "s", "k", std::nullopt},
        {"a line without = is no key", "[s]\nk\n", "s", "k", std::nullopt},
        {"the first of two equal keys", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        {"the first section of a name", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "k", "1"},
        {"later sections of a name unread", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "j", std::nullopt},
        {"keys before any section", "k=1\n[s]\n", "s", "k", std::nullopt},
        {"a byte-order mark, no final line end", "\xEF\xBB\xBF[s]\nk=1", "s", "k", "1"},
        {"CRLF not part of the value", "[s]\r\nk=v\r\n", "s", "k", "v"},
        {"a lone CR ends a line", "[s]\rk=1\r[t]\rj=2\r", "t", "j", "2"},
        {"a lone CR ends a value", "[s]\rk=v\rj=w", "s", "k", "v"},
        {"a lone CR among CRLF", "[s]\r\nk=v\rj=w\r\n", "s", "j", "w"},
        {"a lone CR ends a header", "[s]\r[t]\rj=2\n", "s", "j", std::nullopt},
        {"missing section", "[t]\nk=1\n", "s", "k", std::nullopt},
        {"a header with a comment after it", "[s] ; note\nk=1\n", "s", "k", "1"},
        {"the nameless section: keys before any header", "k=1\n[]\nk=2\nj=3\n", "", "k", "1"},
        {"the nameless section: no empty header", "k=1\n[]\nk=2\nj=3\n", "", "j", std::nullopt},
        {"UTF-16 LE", utf16("[s]\r\nk=\xE2\x82\xAC\r\n", FileEncoding::Utf16Le), "s", "k", "\xE2\x82\xAC"},
        {"UTF-16 BE, LF", utf16("[s]\nk=v\n", FileEncoding::Utf16Be), "s", "k", "v"},
        // As in Windows' reader: no BOM to skip after a UTF-16 mark.
        {"U+FEFF after the mark belongs to the first line",
         utf16("\xEF\xBB\xBF[s]\r\nk=1\r\n", FileEncoding::Utf16Le), "s", "k", std::nullopt},
        {"U+FEFF before a key before any header", utf16("\xEF\xBB\xBFk=1\r\n", FileEncoding::Utf16Le), "",
         "\xEF\xBB\xBFk", "1"},
    };
    for (const ReadCase& c : cases) {
        const IniDocument doc = IniDocument::parse(c.file);
        EXPECT_EQ(doc.value(c.section, c.key), c.expected) << c.what;
        // The same lookup without the document's parsed lines must agree with value() in each
        // case, absent keys included.
        EXPECT_EQ(doc.scanValue(c.section, c.key), c.expected) << c.what << " (one pass)";
    }
}

// The default stands in for a missing key only. A key with an empty value gives the empty text, so
// a cleared entry is not taken for a missing one.
TEST(IniDocument, AbsentKeyGivesTheDefaultAndEmptyValueGivesEmpty) {
    auto doc = IniDocument::parse("[taskdir]\nmenu0=\n");
    EXPECT_EQ(doc.text("taskdir", "menu0", "ERREUR"), "");
    EXPECT_EQ(doc.text("taskdir", "menu1", "ERREUR"), "ERREUR");
    EXPECT_EQ(IniDocument::parse("").text("taskdir", "nombre", "250"), "250");
}

TEST(IniDocument, WrittenValuesReadBackUnchanged) {
    // Values that the reader would change if they were written bare: outer blanks would be trimmed
    // and a matching pair of quotes removed. The writer has to protect them, and the reader must
    // take off just that protection. The others look like a comment, a header or a second equals
    // sign, but stand after "k=".
    const std::vector<std::string> values = {
        "",
        "plain",
        "  leading",
        "trailing  ",
        "\ttabs\t",
        "\"quoted\"",
        "'single'",
        "\"half",
        "x\"",
        "a=b",
        "; not a comment",
        "[not a header]",
        "C:\\Program Files\\Tool\\tool.exe",
        "\xC3\xA9t\xC3\xA9",
        std::string(5000, 'p'),  // read whole, no cut
    };
    std::vector<std::pair<std::string, std::string>> keys;
    for (size_t i = 0; i < values.size(); ++i) keys.emplace_back("k" + std::to_string(i), values[i]);
    auto doc = IniDocument::parse(saveSection("", keys));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(doc.value("taskdir", "k" + std::to_string(i)), values[i]) << "value " << i;
}

TEST(IniDocument, LineBreaksInAValueBecomeBlanksAndCannotAddLines) {
    auto doc = IniDocument::parse(saveSection("", {{"menu0", "x\n[other]\r\nk=evil"}, {"Path0", "p"}}));
    // Each CR or LF becomes one blank, so the LF after x gives one and the CRLF after the header
    // gives two. What looked like a section is now part of menu0's value, and the key after it is
    // still found.
    EXPECT_EQ(doc.value("taskdir", "menu0"), "x [other]  k=evil");
    EXPECT_EQ(doc.value("other", "k"), std::nullopt);
    EXPECT_EQ(doc.value("taskdir", "path0"), "p");
}

TEST(IniDocument, SaveKeepsEverythingElseByteForByte) {
    // The section to be replaced stands in the middle, with its names in another case than the
    // save writes and a comment among its keys.
    const std::vector<std::string> before = {
        "; Quorvel settings",
        "[Reminder]",
        "Nombre=1",
        "Heure0=12:00",
        "",
        "; launch list below",
        "[taskdir]",
        "nombre=1",
        "; hand-written note",
        "menu0=old",
        "path0=C:\\old",
        "",
        "; about the next section",
        "[Other]",
        "key = value  ;kept",
    };
    // The new section takes the old one's place and the comment between its old keys goes with
    // them. The empty line and the comment before [Other] stay, since they come after the last key
    // and belong to what follows.
    const std::vector<std::string> after = {
        "; Quorvel settings",
        "[Reminder]",
        "Nombre=1",
        "Heure0=12:00",
        "",
        "; launch list below",
        "[TASKDIR]",
        "Nombre=1",
        "menu0=new",
        "Path0=/new",
        "",
        "; about the next section",
        "[Other]",
        "key = value  ;kept",
    };
    struct Variant {
        const char* what;
        std::string bom, eol;
        bool finalEol;
    };
    for (const Variant& v : {Variant{"LF", "", "\n", true}, Variant{"CRLF", "", "\r\n", true},
                             Variant{"CR", "", "\r", true}, Variant{"CR, no final line end", "", "\r", false},
                             Variant{"BOM and CRLF", "\xEF\xBB\xBF", "\r\n", true},
                             Variant{"LF, no final line end", "", "\n", false},
                             Variant{"BOM, CRLF, no final line end", "\xEF\xBB\xBF", "\r\n", false}}) {
        // The same lines are joined with each variant's line end before and after, so the new
        // lines must take over the file's own line end, and a missing final one must stay missing.
        std::string saved = saveSection(v.bom + joinLines(before, v.eol, v.finalEol),
                                        {{"Nombre", "1"}, {"menu0", "new"}, {"Path0", "/new"}});
        EXPECT_EQ(saved, v.bom + joinLines(after, v.eol, v.finalEol)) << v.what;
    }
}

TEST(IniDocument, SaveKeepsTheLineEndOfEveryOtherLine) {
    // A lone CR ends the line before it: the section written is the one between its
    // header and the next, and the lines around it keep their own ends.
    EXPECT_EQ(saveSection("[a]\r\nk=1\r[taskdir]\r\nnombre=1\rmenu0=x\n[b]\rj=2\r\n", {{"Nombre", "0"}}),
              "[a]\r\nk=1\r[TASKDIR]\r\nNombre=0\r\n[b]\rj=2\r\n");
    // The first line ends in a lone CR, so the section added at the end does too.
    EXPECT_EQ(saveSection("[b]\rj=2\r", {{"Nombre", "0"}}), "[b]\rj=2\r[TASKDIR]\rNombre=0\r");
}

TEST(IniDocument, NewSectionGoesAtTheEndInTheFilesLineEnds) {
    // The last line had no end. It gets one before the new header, which would otherwise run on
    // behind "Nombre=0".
    EXPECT_EQ(saveSection("[Reminder]\r\nNombre=0", {{"Nombre", "0"}}),
              "[Reminder]\r\nNombre=0\r\n[TASKDIR]\r\nNombre=0\r\n");
    EXPECT_EQ(saveSection("", {{"Nombre", "0"}}), "[TASKDIR]\r\nNombre=0\r\n");  // a new file: CRLF
}

TEST(IniDocument, SaveErasesEverySectionOfTheName) {
    // The new section stands where the first of that name was, and the second one goes with its
    // stale menu5, while [x] between them stays.
    std::string saved =
        saveSection("[taskdir]\nnombre=1\nmenu0=a\n[x]\nk=1\n[TaskDir]\nmenu5=stale\n", {{"Nombre", "0"}});
    EXPECT_EQ(saved, "[TASKDIR]\nNombre=0\n[x]\nk=1\n");
}

TEST(SettingsFile, SaveWritesWhatTheDocumentWouldWrite) {
    // The save composes the file from its bytes in one pass; a document given the same
    // edit is what it must match, byte for byte.
    using Keys = std::vector<std::pair<std::string, std::string>>;
    const Keys some = {{"Nombre", "1"}, {"menu0", "a"}, {"Path0", "/a"}};
    // Values that need quotes, hold line breaks of all three kinds or are empty, so that both ways
    // of saving must treat them alike.
    const Keys tricky = {{"Nombre", "2"},         {"menu0", "  padded "},
                         {"Path0", "\"quoted\""}, {"menu1", "two\r\nlines\rand\nmore"},
                         {"Path1", "'x'"},        {"k", ""}};
    struct Case {
        const char* what;
        std::string file;
        std::string section;
        Keys keys;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "TASKDIR", some},
        {"only a BOM", "\xEF\xBB\xBF", "TASKDIR", some},
        {"BOM, CRLF, section first", "\xEF\xBB\xBF[taskdir]\r\nnombre=0\r\n[x]\r\nk=1\r\n", "TASKDIR", some},
        {"LF, section last", "[x]\nk=1\n[taskdir]\nnombre=0\n", "TASKDIR", some},
        {"lone CRs", "[x]\rk=1\r[taskdir]\rnombre=0\r[y]\r", "TASKDIR", some},
        {"mixed ends", "[a]\r\nk=1\r[taskdir]\r\nnombre=1\rmenu0=x\n[b]\rj=2\r\n", "TASKDIR", some},
        {"absent, no final line end", "[x]\r\nk=1", "TASKDIR", some},
        {"absent, one unended line", "k=1", "TASKDIR", some},
        {"absent, unended after a lone CR", "[x]\rk=1", "TASKDIR", some},
        {"absent, final line end", "[x]\nk=1\n", "TASKDIR", some},
        {"last, no final line end", "[x]\nk=1\n[taskdir]\nnombre=0", "TASKDIR", some},
        {"last, unended comment after", "[x]\nk=1\n[taskdir]\nnombre=0\n; note", "TASKDIR", some},
        {"first, unended rest", "[taskdir]\nnombre=0\n[x]\nk=1", "TASKDIR", some},
        {"repeated", "[taskdir]\nnombre=1\n[x]\nk=1\n[TaskDir]\nmenu5=stale\n[y]\n", "TASKDIR", some},
        {"repeated, the last at the end", "[TaskDir]\r\na=1\r\n\r\n[x]\r\n[taskdir]\r\nb=2", "TASKDIR", some},
        {"repeated back to back", "[taskdir]\na=1\n[TASKDIR]\nb=2\n\n[taskdir]\n", "TASKDIR", some},
        {"empty section", "[taskdir]\n[x]\nk=1\n", "TASKDIR", some},
        {"blanks and comments after the section",
         "[taskdir]\nnombre=1\n\n; about x\n  \n[x]\nk=1\n; tail\n\n", "TASKDIR", some},
        {"comments inside the section stay with it", "[taskdir]\n; a\nk=1\n; b\n\n[x]\n", "TASKDIR", some},
        {"header without ]", "[taskdir\nk=1\n[taskdir]\nnombre=1\n[x\nj=2\n", "TASKDIR", some},
        {"header with blanks and a comment", "  [ TaskDir ] ; note\nk=1\n[x]\n", " TASKDIR ", some},
        {"a line without = inside", "[taskdir]\nstray\n\n[x]\n", "TASKDIR", some},
        {"keys before the first header", "k=1\r\n[taskdir]\r\nj=2\r\n", "TASKDIR", some},
        {"the nameless section", "k=1\n[]\nj=2\n[x]\n", "", some},
        {"new lines ending in a lone CR before an empty line", "[TASkDIR]\rt\n\n[]", "TASKDIR", some},
        {"a lone CR meeting an empty line where a section went",
         "[x]\rk=1\r[taskdir]\nj=2\n\n[y]\n[taskdir]\r\n", "TASKDIR", some},
        {"values needing quotes or holding line breaks", "[Reminder]\r\nNombre=0\r\n", "TASKDIR", tricky},
        {"values replacing a section", "[taskdir]\nmenu0=old\n[x]\n", "TASKDIR", tricky},
        {"no keys", "[x]\nk=1\n[taskdir]\nnombre=1\n", "TASKDIR", {}},
        {"no keys, empty file", "", "Reminder", {}},
        {"another section's name", "[taskdir]\nnombre=1\n[reminder]\nNombre=3\n", "Reminder", some},
    };
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (const Case& c : cases) {
        // Each also as Notepad's "Unicode" and "Unicode big endian" would hold it.
        for (const FileEncoding encoding :
             {FileEncoding::Bytes, FileEncoding::Utf16Le, FileEncoding::Utf16Be}) {
            // Each encoding starts from the same text. The file is written afresh before the save,
            // as the save before it replaced what was there.
            std::string file;
            encodeText(c.file, encoding, file);
            IniDocument doc = IniDocument::parse(file);
            doc.replaceSection(c.section, c.keys);
            writeBytes(path, file);
            SettingsFile(path).replaceSection(c.section, c.keys);
            EXPECT_EQ(readBytes(path), doc.serialize())
                << c.what << ", encoding " << static_cast<int>(encoding);
        }
    }
    // With no file on disk, the save must write what an empty document with the same edit gives.
    std::filesystem::remove(path);
    IniDocument fresh;
    fresh.replaceSection("TASKDIR", some);
    SettingsFile(path).replaceSection("TASKDIR", some);
    EXPECT_EQ(readBytes(path), fresh.serialize()) << "missing file";
}

// The save reads the old file and writes the new one in blocks: wherever they cut the
// lines (a CRLF, a BOM, a header, a dropped run), the bytes are the document's.
TEST(SettingsFile, ASaveInBlocksOfAnySizeWritesWhatTheDocumentWould) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // One count and forty pairs, 81 keys in all. The run of a's is 0 to 180 long, depending on i %
    // 7, so many values are longer than the smaller blocks, and each holds a CRLF that has to
    // become blanks. Every fifth path has outer blanks and needs quotes.
    Keys many = {{"Nombre", "40"}};
    for (int i = 0; i < 40; ++i) {
        many.emplace_back("menu" + std::to_string(i),
                          std::string(i % 7 * 30, 'a') + "\r\n" + std::to_string(i));
        many.emplace_back("Path" + std::to_string(i), i % 5 == 0 ? " /padded " : "/p" + std::to_string(i));
    }
    // Longer than the blocks of up to 64 bytes, so one line is spread over several of them.
    const std::string longLine(300, 'v');
    const std::vector<std::string> files = {
        "",
        "\xEF\xBB\xBF",
        "k=1",
        "[x]\rk=1",
        "\xEF\xBB\xBF[x]\r\nk=1\r\n[taskdir]\r\nnombre=1\r\nmenu0=a\r\n\r\n; c\r\n[y]\r\nj=2\r\n",
        "[x]\rk=1\r[taskdir]\nj=2\n\n[y]\n[taskdir]\r\n\n[z]\r",
        "[TASkDIR]\rt\n\n[]",
        "[taskdir]\nnombre=1\n[x]\nk=" + longLine + "\n[TaskDir]\nmenu5=stale\n; tail\n\n",
        "  [ TaskDir ] ; note\n; a\nk=1\n  \n\x1a\n[x\n[x]\n" + longLine + "\r\n",
        "[a]\r\nk=1\r[taskdir]\r\nnombre=1\rmenu0=" + longLine + "\n[b]\rj=2\r\n[taskdir]\n;end",
    };
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (const std::string& text : files) {
        for (const FileEncoding encoding : {FileEncoding::Bytes, FileEncoding::Utf16Le}) {
            std::string file;
            encodeText(text, encoding, file);
            IniDocument doc = IniDocument::parse(file);
            doc.replaceSection("TASKDIR", many);
            const std::string expected = doc.serialize();
            // Blocks of one byte split each CRLF, byte-order mark and UTF-16 unit; 3 and 7 cut
            // them at shifting places. 256 << 10 is 262144 bytes, more than any of these files, so
            // the file fits into one block.
            for (const std::size_t read : {1, 2, 3, 7, 64, 256 << 10}) {
                for (const std::size_t write : {1, 5, 64, 1 << 20}) {
                    writeBytes(path, file);
                    // The save asks for the keys one by one: the name is put into key and the
                    // value is returned as a view. The view points into many, which outlives the
                    // call, so nothing is left dangling.
                    SettingsFile(path).replaceSection("TASKDIR", many.size(),
                                                      [&](std::size_t k, std::string& key) {
                                                          key = many[k].first;
                                                          return std::string_view(many[k].second);
                                                      },
                                                      {read, write});
                    EXPECT_EQ(readBytes(path), expected)
                        << testing::PrintToString(file) << " read in blocks of " << read << ", written in "
                        << write;
                }
            }
        }
    }
    // Counts the folder's entries: after all those saves only quorvel.ini may be there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file is left";
}

// A prepared save is put in place only over the file it was made from: another program's
// file put there meanwhile is kept. One never committed changes nothing.
TEST(SettingsFile, APreparedSaveReplacesOnlyTheFileItWasMadeFrom) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    const std::string theirs = "[taskdir]\nnombre=1\nmenu0=Theirs\npath0=/theirs\n";
    const SettingsFile file(path);
    writeBytes(path, "[taskdir]\nnombre=0\n");
    {
        // Makes the new file ready but leaves the one at path as it is until commit() is called.
        PreparedSave save = file.prepareSection("TASKDIR", 1, [](std::size_t, std::string& key) {
            key = "Nombre";
            return std::string_view("7");
        });
        writeBytes(folder.file("theirs.ini"), theirs);
        // The rename puts a different file under the same name, as programs do that save through a
        // temporary file. The path is unchanged, so the save has to notice that the file behind it
        // is another one.
        std::filesystem::rename(folder.file("theirs.ini"), path);
        try {
            save.commit();
            // Reached only if commit() did not throw.
            ADD_FAILURE() << "committed over another file";
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + path);
        }
    }
    EXPECT_EQ(readBytes(path), theirs);
    {
        // Goes out of scope without commit(), so the check after the block sees what dropping a
        // prepared save leaves behind.
        const PreparedSave dropped = file.prepareSection("TASKDIR", 1, [](std::size_t, std::string& key) {
            key = "Nombre";
            return std::string_view("7");
        });
    }
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file is left";
}

TEST(SettingsFile, AnEmptyLineMeetingALoneCrIsKept) {
    // New lines take the first line's lone CR; an empty LF line after them would be read
    // as the second half of a CRLF.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[TASkDIR]\rt\n\n[]", "[TASKDIR]\rNombre=1\r\n\n[]"},
        {"[x]\rk=1\r[taskdir]\nj=2\n[taskdir]\r\n\n[y]\n", "[x]\rk=1\r[TASKDIR]\rNombre=1\r\n\n[y]\n"},
    };
    TempFolder folder;
    const SettingsFile file(folder.file("quorvel.ini"));
    // In the first case the header's lone CR is the pattern for the new lines, but "Nombre=1\r"
    // before the empty line's "\n" would read as one CRLF, and the empty line would be gone. So
    // the last new line ends in CRLF and the empty line stays. The second case meets the same
    // where a later section was taken out.
    for (const auto& [before, after] : cases) {
        writeBytes(file.path(), before);
        file.replaceSection("TASKDIR", {{"Nombre", "1"}});
        EXPECT_EQ(readBytes(file.path()), after);
    }
}

TEST(SettingsFile, ASaveMadeWhileTheKeysAreMadeLeavesTheFirstWhole) {
    TempFolder folder;
    const SettingsFile outer(folder.file("outer.ini"));
    const SettingsFile inner(folder.file("inner.ini"));
    writeBytes(outer.path(), "[x]\nk=1\n[taskdir]\nnombre=0\n[y]\nj=2\n");
    // The first key is made while the outer save is under way, and making it runs a whole save of
    // another file. Working state shared between the two would mix their contents.
    outer.replaceSection("TASKDIR", 2, [&](std::size_t k, std::string& key) -> std::string_view {
        if (k == 0) inner.replaceSection("TASKDIR", {{"Nombre", "9"}});
        key = k == 0 ? "Nombre" : "menu0";
        return k == 0 ? "1" : "a";
    });
    EXPECT_EQ(readBytes(outer.path()), "[x]\nk=1\n[TASKDIR]\nNombre=1\nmenu0=a\n[y]\nj=2\n");
    // This file did not exist, so it gets CRLF, while the outer one keeps its LF.
    EXPECT_EQ(readBytes(inner.path()), "[TASKDIR]\r\nNombre=9\r\n");
}

TEST(SettingsFile, MissingFileReadsEveryDefaultAndFirstWriteCreatesIt) {
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    // A missing file is no failure when read: it counts as an empty document, so the default comes
    // back.
    EXPECT_EQ(file.read().text("taskdir", "nombre", "250"), "250");
    file.replaceSection("TASKDIR", {{"Nombre", "0"}});
    EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\r\nNombre=0\r\n");
}

TEST(SettingsFile, AHandEditIsSeenByTheNextRead) {
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    file.replaceSection("TASKDIR", {{"Nombre", "1"}, {"menu0", "a"}, {"Path0", "/a"}});
    EXPECT_EQ(file.read().text("taskdir", "path0", "ERREUR"), "/a");
    // Changes the file behind the object's back. The same object must show the new path at its
    // next read, so it may not keep the earlier contents.
    writeBytes(file.path(), "[taskdir]\nnombre=1\nmenu0=a\npath0=/edited\n");
    EXPECT_EQ(file.read().text("taskdir", "path0", "ERREUR"), "/edited");
}

TEST(SettingsFile, WriteThatCannotBeDoneFailsWithThePathAndChangesNothing) {
    TempFolder folder;
    // Two places that cannot be written: a file in a folder that does not exist, and a path that
    // is itself a folder.
    const std::string missingFolder = folder.file("no such folder") + "/quorvel.ini";
    const std::string directory = folder.file("quorvel.ini");
    std::filesystem::create_directory(directory);
    for (const std::string& path : {missingFolder, directory}) {
        try {
            SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "0"}});
            ADD_FAILURE() << "no failure for " << path;
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + path);
        }
    }
    // A SettingsFile made from a path alone does not create folders, so the missing one must still
    // be missing after the failed save.
    EXPECT_FALSE(std::filesystem::exists(folder.file("no such folder")));
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    // Nothing may have been written into the folder that has the settings file's name.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

// The configuration folder is made by the first save, not before.
TEST(SettingsFile, AWriteMakesTheFolderItMayMake) {
    TempFolder folder;
    // Two levels, config and quorvel inside it, neither of which exists yet.
    const std::string made = folder.file("config") + "/quorvel";
    using Write = std::function<void(const SettingsFile&)>;
    // Both ways of saving have to make the folder, the edit of one section and the writing of a
    // whole document.
    const Write writes[] = {
        [](const SettingsFile& file) {
            file.replaceSection("TASKDIR", {{"Nombre", "0"}});
        },
        [](const SettingsFile& file) { file.write(IniDocument::parse("[TASKDIR]\r\nNombre=0\r\n")); },
    };
    for (const Write& write : writes) {
        // Removed before each way of saving, or the second would find the folder the first one
        // made.
        std::filesystem::remove_all(folder.file("config"));
        // The second argument names the folder that a save may create.
        const SettingsFile file(made + "/quorvel.ini", made);
        // Reading comes first and must find nothing without making the folder, as the next line
        // checks.
        EXPECT_EQ(file.read().value("taskdir", "nombre"), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(folder.file("config")));
        write(file);
        EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\r\nNombre=0\r\n");
#ifndef _WIN32
        // The upper level is checked as well, since it was made by the same save. The mask keeps
        // the nine permission bits, and owner_all means 0700: nothing for the group or for others.
        for (const std::string& level : {folder.file("config"), made})  // for this user alone
            EXPECT_EQ(std::filesystem::status(level).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all)
                << level;
#endif
        // The second write finds the folder and the file in place and must give the same bytes,
        // not a second section.
        write(file);  // there already
        EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\r\nNombre=0\r\n");
    }
}

TEST(FailureText, FullStopAndPlaceholder) {
    EXPECT_EQ(errorBoxText("Ne peut écrire dans /x/quorvel.ini"), "Ne peut écrire dans /x/quorvel.ini.");
    EXPECT_EQ(errorBoxText("done."), "done.");
    EXPECT_EQ(errorBoxText("a-"), "a-");  // '-' sorts below '.'
    EXPECT_EQ(errorBoxText("'x' n'est pas une valeur entière correcte"),
              "'x' n'est pas une valeur entière correcte.");
    EXPECT_EQ(errorBoxText(""), "");
    // The value put in holds a "%s" of its own, which must stay as it is and not be taken for
    // another placeholder.
    EXPECT_EQ(formatText("'%s' n'est pas", "a%sb"), "'a%sb' n'est pas");
}

TEST(SettingsFile, AFileWhoseEncodingCannotBeReadIsNeitherReadNorWrittenInto) {
    using namespace std::string_literals;
    // The bytes hold zeros, so the literals carry the s suffix, which keeps their full length. The
    // odd one has 17 bytes: a mark of two, seven units and a single byte. In the next, 34 D8 is
    // the high surrogate D834, followed by a CR and not by its low half. The UTF-32 LE mark begins
    // with the bytes of the UTF-16 LE mark, so the longer one has to be recognised as such.
    const struct {
        const char* what;
        std::string bytes;
        EncodingFault fault;
    } cases[] = {
        {"UTF-16 with an odd byte count", "\xFF\xFE[\0t\0]\0\r\0\n\0k\0=\0v"s, EncodingFault::OddLength},
        {"UTF-16 with an unpaired surrogate", "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x34\xD8\r\0\n\0"s,
         EncodingFault::UnpairedSurrogate},
        {"UTF-32 LE", "\xFF\xFE\0\0[\0\0\0s\0\0\0]\0\0\0"s, EncodingFault::Utf32},
        {"UTF-32 BE", "\0\0\xFE\xFF\0\0\0[\0\0\0s\0\0\0]"s, EncodingFault::Utf32},
        {"UTF-16 without a mark", "[\0t\0a\0s\0k\0d\0i\0r\0]\0\r\0\n\0"s, EncodingFault::NulWithoutMark},
        {"zeros", std::string(4096, '\0'), EncodingFault::NulWithoutMark},
    };
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        const SettingsFile file(path);
        // Reading from disk throws, with the path and the fault in the message.
        try {
            file.read();
            ADD_FAILURE() << c.what << ": read";
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), unreadableEncodingText(path, c.fault)) << c.what;
        }
        // Parsing the same bytes does not throw. The document remembers the fault, gives no values
        // and returns its bytes unchanged.
        const IniDocument doc = IniDocument::parse(c.bytes);
        EXPECT_EQ(doc.fault(), c.fault) << c.what;
        EXPECT_EQ(doc.value("", "k"), std::nullopt) << c.what;
        EXPECT_EQ(doc.serialize(), c.bytes) << c.what;
        const std::string refused = cannotWriteEncodingText(path, c.fault);
        // Three ways to save: a section with keys, a section without any, and a whole document
        // that was edited. Each must be refused with the same message.
        for (const auto& save : std::vector<std::function<void()>>{
                 [&] {
                     file.replaceSection("TASKDIR", {{"Nombre", "0"}});
                 },
                 [&] { file.replaceSection("Reminder", {}); },
                 [&] {
                     // The copy carries the fault with it, so an edit does not make the document
                     // writable.
                     IniDocument edited = doc;
                     edited.replaceSection("TASKDIR", {{"Nombre", "0"}});
                     file.write(edited);
                 },
             }) {
            try {
                save();
                ADD_FAILURE() << c.what << ": saved";
            } catch (const Failure& e) {
                EXPECT_EQ(std::string(e.what()), refused) << c.what;
            }
            // Checked after each attempt, so a refusal that had already changed the file would
            // show at the save that did it.
            EXPECT_EQ(readBytes(path), c.bytes) << c.what;
        }
    }
}
