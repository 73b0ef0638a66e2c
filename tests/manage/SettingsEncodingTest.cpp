// Every reader and every save of the settings file over the encodings that editors save
// it in: UTF-8 with and without its BOM, UTF-16 LE and BE with their marks (Notepad's
// "Unicode" and "Unicode big endian"), CRLF and LF.

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/IniFile.h"
#include "common/Text.h"
#include "launch/Launch.h"
#include "launch/LaunchList.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"
#include "reminder/EventList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;
using namespace std::string_literals;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

// One row of the table below. A UTF-8 BOM is put into the text by fileText(); the UTF-16 rows
// leave utf8Bom false, so the mark of those files comes out of encodeText().
struct Encoding {
    const char* what;
    FileEncoding encoding;
    bool utf8Bom;
    const char* eol;
};

const Encoding kEncodings[] = {
    {"UTF-8, CRLF", FileEncoding::Bytes, false, "\r\n"},
    {"UTF-8, LF", FileEncoding::Bytes, false, "\n"},
    {"UTF-8 with BOM, CRLF", FileEncoding::Bytes, true, "\r\n"},
    {"UTF-8 with BOM, LF", FileEncoding::Bytes, true, "\n"},
    {"UTF-16 LE, CRLF", FileEncoding::Utf16Le, false, "\r\n"},
    {"UTF-16 LE, LF", FileEncoding::Utf16Le, false, "\n"},
    {"UTF-16 BE, CRLF", FileEncoding::Utf16Be, false, "\r\n"},
    {"UTF-16 BE, LF", FileEncoding::Utf16Be, false, "\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Encoding. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const Encoding& e, std::ostream* os) { *os << e.what; }

// Texts beyond ASCII of two, three and four bytes in UTF-8.
const std::vector<LaunchEntry> kEntries = {
    {"B\xC3\xBC"
     "cher",
     "C:\\Users\\ann\\B\xC3\xBC"
     "cher"},
    {"Notes \xE2\x82\xAC", "C:\\Tools\\notes.exe"},
};
const std::string kEvent = "Zahnarzt \xF0\x9D\x84\x9E";

// The count comes first and the entries are numbered from 0: two entries give [TASKDIR], Nombre=2,
// menu0, Path0, menu1, Path1. The order matters, because the save tests compare whole files byte
// for byte.
std::vector<std::string> launchLines(const std::vector<LaunchEntry>& entries) {
    std::vector<std::string> lines = {"[TASKDIR]", "Nombre=" + std::to_string(entries.size())};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines.push_back("menu" + std::to_string(i) + "=" + entries[i].alias);
        lines.push_back("Path" + std::to_string(i) + "=" + entries[i].path);
    }
    return lines;
}

// The file's text: the launch list, a section of another program, the event list.
std::string fileText(const Encoding& e, const std::vector<LaunchEntry>& entries,
                     const std::vector<std::string>& reminder) {
    std::vector<std::string> lines = launchLines(entries);
    // The foreign section stands between the two lists, so a save of either list that disturbed
    // its neighbours would change these bytes. Its value has text beyond ASCII and a semicolon.
    lines.insert(lines.end(), {"[Other]", "keep=\xE6\x97\xA5\xE6\x9C\xAC ; as it was"});
    lines.insert(lines.end(), reminder.begin(), reminder.end());
    std::string text = e.utf8Bom ? "\xEF\xBB\xBF" : "";
    // The last line gets its line end too, so an expected file always finishes with one.
    for (const std::string& line : lines) text += line + e.eol;
    return text;
}

// Both the files the tests start from and the files they expect after a save are made here, from
// the same UTF-8 text.
std::string asFile(const Encoding& e, const std::string& text) {
    std::string bytes;
    encodeText(text, e.encoding, bytes);
    return bytes;
}

// The event list as a save writes it. Unlike the launch list, its count comes last, after the
// numbered pairs.
const std::vector<std::string> kOneEvent = {"[Reminder]", "Time0=09:05", "Event0=" + kEvent, "nombre=1"};

// The members are built in the order they are declared: path_ needs folder_, and file_ needs
// path_. GoogleTest makes a new fixture for each case, so no case sees the file of another.
class SettingsEncoding : public testing::TestWithParam<Encoding> {
protected:
    TempFolder folder_;
    const std::string path_ = folder_.file("quorvel.ini");
    const SettingsFile file_{path_};
};

TEST_P(SettingsEncoding, EveryReaderReadsTheFile) {
    const Encoding& e = GetParam();
    writeBytes(path_, asFile(e, fileText(e, kEntries, kOneEvent)));

    EXPECT_EQ(readLaunchList(file_), kEntries);  // the manage dialog's
    // Reading from contents already loaded has to give the same list as reading from the file
    // itself.
    EXPECT_EQ(readLaunchList(file_.read()), kEntries);
    MenuModel menu;
    menu.startupBuild(file_);
    ASSERT_EQ(menu.launchCount(), kEntries.size());
    for (std::size_t i = 0; i < kEntries.size(); ++i) EXPECT_EQ(menu.at(i).caption, kEntries[i].alias);
    EXPECT_EQ(menu.at(1).picture, Picture::Application);
    for (const LaunchEntry& entry : kEntries) EXPECT_EQ(launchPath(file_, entry.alias, 2), entry.path);
    // This overload is handed the raw bytes, mark included, so the decoding has to happen inside
    // launchPath() and not only in SettingsFile.
    EXPECT_EQ(launchPath(std::string_view(readBytes(path_)), kEntries[1].alias, 2), kEntries[1].path);
    EventList events;
    events.load(file_);
    // One stored event gives two rows; the stored one is row 0.
    ASSERT_EQ(events.rowCount(), 2u);
    EXPECT_EQ(events.row(0), (ReminderRow{"09:05", kEvent}));
    // The section is written as [Other] and asked for as "other", so the lookup ignores case. What
    // follows the semicolon belongs to the value and isn't cut off as a comment.
    EXPECT_EQ(file_.read().text("other", "keep", ""), "\xE6\x97\xA5\xE6\x9C\xAC ; as it was");
}

TEST_P(SettingsEncoding, SavesKeepTheEncodingTheMarkAndTheLineEnds) {
    const Encoding& e = GetParam();
    writeBytes(path_, asFile(e, fileText(e, kEntries, kOneEvent)));

    std::vector<LaunchEntry> edited = kEntries;
    edited.push_back({"Neu \xE2\x9C\x93", "C:\\Neu"});
    // The launch list is saved first and the events are loaded from the result, so the second save
    // works on a file that the first has already rewritten.
    writeLaunchList(file_, edited);
    EventList events;
    events.load(file_);
    events.addEvent("10:00", "Call back");
    events.save(file_);

    const std::vector<std::string> twoEvents = {"[Reminder]",  "Time0=09:05",      "Event0=" + kEvent,
                                                "Time1=10:00", "Event1=Call back", "nombre=2"};
    // One comparison of the whole file covers the mark, the encoding, each line end, the order of
    // the sections and the untouched [Other] section.
    EXPECT_EQ(readBytes(path_), asFile(e, fileText(e, edited, twoEvents)));
    EXPECT_EQ(readLaunchList(file_), edited);
}

// Runs both TEST_P bodies for each of the eight rows. The prefix makes the suite
// "Encodings/SettingsEncoding", which keeps it apart from the plain TESTs below that use the bare
// name.
INSTANTIATE_TEST_SUITE_P(Encodings, SettingsEncoding, testing::ValuesIn(kEncodings));

TEST(SettingsEncoding, AFirstSaveIntoAnEmptyFileTakesItsEncoding) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (const Encoding& e : kEncodings) {
        if (std::string_view(e.eol) != "\r\n") continue;  // an empty file has no line end to keep
        // The file holds its mark and nothing else, or no bytes at all for UTF-8 without a BOM.
        // The mark is then the only hint a save has of the encoding.
        writeBytes(path, asFile(e, e.utf8Bom ? "\xEF\xBB\xBF" : ""));
        writeLaunchList(SettingsFile(path), kEntries);
        // A file without lines gets CRLF lines, as Windows writes them.
        std::string text = e.utf8Bom ? "\xEF\xBB\xBF" : "";
        for (const std::string& line : launchLines(kEntries)) text += line + "\r\n";
        EXPECT_EQ(readBytes(path), asFile(e, text)) << e.what;
    }
}

// Answers the session's questions without a user: a fixed folder is picked and the proposed alias
// is returned unchanged, so session.add() can run in the test.
class NoDialogs : public ManageDialogs {
public:
    std::optional<std::string> pickFolder() override { return "/added"; }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override { return request.editText; }
    int confirmClear() override { return 1; }
};

TEST(SettingsEncoding, AFileWhoseEncodingCannotBeReadIsReportedAndNeverWrittenInto) {
    // The s suffix keeps the NULs, at which a plain C string would end. The text is split before
    // the digit because "\0" followed directly by "0" would be read as one octal escape.
    const std::string taskdir =
        "[\0T\0A\0S\0K\0D\0I\0R\0]\0\r\0\n\0N\0o\0m\0b\0r\0e\0=\0"s
        "0\0\r\0\n\0"s;
    // taskdir has 42 bytes. With the two of the mark and "x" that makes 45, an odd count; with the
    // two bytes of the second row it is even, but ends in the first half of a pair. The UTF-32
    // mark begins with the same two bytes as the UTF-16 LE one, so the zeros after it decide.
    const struct {
        const char* what;
        std::string bytes;
        EncodingFault fault;
    } cases[] = {
        {"UTF-16 LE with an odd byte count", "\xFF\xFE"s + taskdir + "x", EncodingFault::OddLength},
        {"UTF-16 LE with half a surrogate pair", "\xFF\xFE"s + taskdir + "\x34\xD8",
         EncodingFault::UnpairedSurrogate},
        {"UTF-32 LE", "\xFF\xFE\0\0[\0\0\0"s, EncodingFault::Utf32},
        {"UTF-16 LE without its mark", taskdir, EncodingFault::NulWithoutMark},
        {"zeros", std::string(100, '\0'), EncodingFault::NulWithoutMark},
    };
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    const SettingsFile file(path);
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        const std::string why = unreadableEncodingText(path, c.fault);
        const std::string refused = cannotWriteEncodingText(path, c.fault);
        MenuModel menu;
        NoDialogs dialogs;
        ManageSession session(menu, dialogs);
        EventList events;
        const std::vector<std::pair<const char*, std::function<void()>>> readers = {
            {"list", [&] { readLaunchList(file); }},       {"menu", [&] { menu.startupBuild(file); }},
            {"launch", [&] { launchPath(file, "a", 1); }}, {"manage dialog", [&] { session.load(file); }},
            {"reminder", [&] { events.load(file); }},
        };
        for (const auto& [reader, read] : readers) {
            try {
                read();
                // ADD_FAILURE records the failure and goes on, so one run names each reader that
                // accepted the file.
                ADD_FAILURE() << c.what << ": the " << reader << " read it";
            } catch (const Failure& e) {
                EXPECT_EQ(std::string(e.what()), why) << c.what << ", " << reader;
            }
        }
        // The build that failed must not leave entries behind in the menu.
        EXPECT_EQ(menu.launchCount(), 0u) << c.what;
        // The session remembers that its load failed. The save below has to be refused although
        // the list in memory has changed since.
        EXPECT_TRUE(session.storedListUnreadable()) << c.what;
        session.add();  // the user changed the list: its save is tried
        const std::vector<std::pair<const char*, std::function<void()>>> saves = {
            {"manage dialog", [&] { session.save(file); }},
            {"launch list", [&] { writeLaunchList(file, kEntries); }},
            {"reminder", [&] { events.save(file); }},
        };
        for (const auto& [save, run] : saves) {
            try {
                run();
                ADD_FAILURE() << c.what << ": the " << save << " saved";
            } catch (const Failure& e) {
                EXPECT_EQ(std::string(e.what()), refused) << c.what << ", " << save;
            }
            // Compared after each save and not once at the end, so that a failure names the save
            // that touched the file.
            EXPECT_EQ(readBytes(path), c.bytes) << c.what << ", " << save;
        }
    }
}

}  // namespace
