// What the [Options] key gives in the tests' offscreen session: on Linux a session that
// lets no program take keys (as Wayland does), while Windows registers the key whatever
// the screen. The X11 grab and the report of a key held by another program are tested
// end to end (tests/e2e/hotkey_e2e.py, and under Wine tests/e2e/wine_e2e.py).
#include "app/MenuHotkey.h"
#include "common/IniFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include <fstream>

using namespace quorvel;

TEST(MenuHotkey, NoKeyIsTakenSilentlyAndEveryOtherAnswerSaysWhy) {
    const struct {
        const char* file;
        const char* report;  // empty: nothing to tell
    } cases[] = {
        {"", ""},
        {"[taskdir]\nnombre=0\n", ""},
        {"[Options]\nHotkey=\n", ""},
        {"[Options]\nHotkey=   \n", ""},
        {"[options]\nhotkey=ctrl+alt+space\n",
         QSysInfo::productType() == QLatin1String("windows")
             ? ""
             : "This desktop lets no program take the key Ctrl+Alt+Space for itself. Bind the command "
               "\"quorvel --menu\" to it in the desktop's keyboard settings."},
        {"[Options]\nHotkey=Ctrl+Alt+,\n",  // punctuation: on Windows the layout's key for it
         QSysInfo::productType() == QLatin1String("windows")
             ? ""
             : "This desktop lets no program take the key Ctrl+Alt+, for itself. Bind the command "
               "\"quorvel --menu\" to it in the desktop's keyboard settings."},
        {"[Options]\nHotkey=Ctrl+Alt+Nowhere\n",
         "\"Ctrl+Alt+Nowhere\" (Hotkey= in the [Options] section of the settings file) is no key combination "
         "that Quorvel can take, such as Ctrl+Alt+Space."},
        {"[Options]\nHotkey=Ctrl+A, Ctrl+B\n",
         "\"Ctrl+A, Ctrl+B\" (Hotkey= in the [Options] section of the settings file) is no key combination "
         "that Quorvel can take, such as Ctrl+Alt+Space."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        quorvel::test::TempFolder folder;
        const std::string path = folder.file("quorvel.ini");
        std::ofstream(path, std::ios::binary) << c.file;
        {
            MenuHotkey hotkey(nullptr);
            EXPECT_EQ(hotkey.take(SettingsFile(path)).toStdString(), c.report);
        }
        {
            // The same over the text the start-up has read already (the key given back
            // above: under Windows the thread could not register it twice).
            MenuHotkey fromText(nullptr);
            EXPECT_EQ(fromText.take(SettingsFile(path), std::string_view(c.file)).toStdString(), c.report);
        }
        // The quick find's key is another: this one leaves it alone.
        MenuHotkey find(nullptr, HotkeyUse::QuickFind);
        EXPECT_EQ(find.take(SettingsFile(path)).toStdString(), "");
    }
}

TEST(MenuHotkey, TheQuickFindsKeyIsReadAndReportedForItself) {
    quorvel::test::TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    std::ofstream(path, std::ios::binary) << "[Options]\nHotkey=\nFindHotkey=Ctrl+Alt+Nowhere\n";
    MenuHotkey find(nullptr, HotkeyUse::QuickFind);
    EXPECT_EQ(find.take(SettingsFile(path)).toStdString(),
              "\"Ctrl+Alt+Nowhere\" (FindHotkey= in the [Options] section of the settings file) is no key "
              "combination that Quorvel can take, such as Ctrl+Alt+F.");
    MenuHotkey menu(nullptr);
    EXPECT_EQ(menu.take(SettingsFile(path)).toStdString(), "");
}
