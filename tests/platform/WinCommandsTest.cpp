/*
 * Compares the command lines built for the screen saver, the readme and Explorer with exact
 * literals, so a changed blank, quote or backslash fails. Inputs are plain strings and parsed INI
 * text, and the tests share no fixture.
 */
#include "common/IniFile.h"
#include "platform/win/ExplorerCommand.h"
#include "platform/win/ReadmeCommand.h"
#include "platform/win/ScreenSaverCommand.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ScreenSaverCommandTest, ValueIsTakenUnquotedWithSlashSAfterIt) {
    // An empty value must give an empty command, not a lone " /s"; a value with its own arguments
    // still gets " /s" at the very end.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"C:\\WINDOWS\\SYSTEM\\Mystify.scr", "C:\\WINDOWS\\SYSTEM\\Mystify.scr /s"},
        {"C:\\Program Files\\Savers\\Deep Sea.scr", "C:\\Program Files\\Savers\\Deep Sea.scr /s"},
        {"C:\\Savers\\fish.scr /speed 3", "C:\\Savers\\fish.scr /speed 3 /s"},
    };
    for (const auto& [value, command] : cases) EXPECT_EQ(screenSaverCommand(value), command) << value;
}

TEST(ScreenSaverCommandTest, RegisteredValueIsFoundWhateverTheCase) {
    EXPECT_EQ(registeredScreenSaver(IniDocument::parse("[BOOT]\r\nSCRNSAVE.EXE=C:\\WIN\\ssflwbox.scr\r\n")),
              "C:\\WIN\\ssflwbox.scr");
    // A missing key and an empty text both read as "", which screenSaverCommand turns into no
    // command.
    EXPECT_EQ(registeredScreenSaver(IniDocument::parse("[boot]\nshell=Explorer.exe\n")), "");
    EXPECT_EQ(registeredScreenSaver(IniDocument::parse("")), "");
    EXPECT_EQ(systemIniPath("C:\\WINDOWS"), "C:\\WINDOWS\\system.ini");
}

TEST(ReadmeCommandTest, FilePathIsNotQuotedEvenWithBlanks) {
    // The second folder brings its own trailing backslash; the first does not.
    EXPECT_EQ(readmeCommand("C:\\WINDOWS", "C:\\Program Files\\Quorvel 1.0\\"),
              "C:\\WINDOWS\\notepad.exe C:\\Program Files\\Quorvel 1.0\\readme.txt");
}

TEST(ExplorerCommandLine, DirectoryThenExplorerThenThePathUnquoted) {
    EXPECT_EQ(explorerCommandLine("C:\\WINDOWS", "C:\\WINDOWS"), "C:\\WINDOWS\\explorer.exe C:\\WINDOWS");
    EXPECT_EQ(explorerCommandLine("C:\\WINDOWS", "C:\\Program Files\\Tool\\tool.exe"),
              "C:\\WINDOWS\\explorer.exe C:\\Program Files\\Tool\\tool.exe");
    // The blank after explorer.exe stays even without a path.
    EXPECT_EQ(explorerCommandLine("C:\\WINDOWS", ""), "C:\\WINDOWS\\explorer.exe ");
    // Far beyond MAX_PATH (260), to show that nothing is cut.
    const std::string longPath(40000, 'x');
    EXPECT_EQ(explorerCommandLine("D:\\W", longPath), "D:\\W\\explorer.exe " + longPath);
}

}  // namespace
}  // namespace quorvel
