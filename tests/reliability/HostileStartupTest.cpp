// The real start-up of the hidden main window on hostile settings files: the tray menu
// is built (the fixed block, the launch items the file holds) or the error box tells
// why not, and a launch item still opens its path.

#include "app/AppFixture.h"
#include "common/Failure.h"
#include "common/IniFile.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;
using quorvel::test::child;
using quorvel::test::trayMenuActions;

enum class Make { Content, Folder, Fifo, LinkToItself, Sparse100GB };

struct StartCase {
    const char* name;
    Make make;
    std::string content;
    int launchItems;
    const char* error;  // the error box's text; nullptr: none
};

std::string randomBytes(std::size_t size) {
    std::mt19937_64 random(5);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

TEST_F(AppFixture, StartUpOnHostileFilesBuildsTheMenuOrSaysWhy) {
    std::vector<StartCase> cases = {
        {"random 20 MB", Make::Content, randomBytes(20u << 20), 0, nullptr},
        {"alias of 50 MB", Make::Content,
         "[taskdir]\nnombre=1\nmenu0=" + std::string(50u << 20, 'a') + "\npath0=/big\n", 1, nullptr},
        {"NUL bytes", Make::Content, "[taskdir]\nnombre=1\nmenu0=a\0b\npath0=/nul\0path\n"s, 1, nullptr},
        {"invalid UTF-8", Make::Content, "[taskdir]\nnombre=1\nmenu0=\xff\xc3\x28\npath0=/bad\xe2\x82\n", 1,
         nullptr},
        {"only CR line ends", Make::Content, "[taskdir]\rnombre=1\rmenu0=A\rpath0=/a\r", 1, nullptr},
        {"count beyond 64 bits", Make::Content, "[taskdir]\nnombre=99999999999999999999\nmenu0=A\npath0=/a\n",
         0, "'99999999999999999999' n'est pas une valeur entière correcte."},
        {"a folder", Make::Folder, "", 0, nullptr},
        {"a FIFO", Make::Fifo, "", 0, nullptr},
        {"a link to itself", Make::LinkToItself, "", 0, nullptr},
    };
    const std::string path = folder.file("quorvel.ini");
    const std::string tooLarge = quorvel::errorBoxText(quorvel::tooLargeText(path));
    cases.push_back({"sparse 100 GB", Make::Sparse100GB, "", 0, tooLarge.c_str()});
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        fake.openedEntries.clear();
        switch (c.make) {
        case Make::Content:
            start(c.content);
            break;
        case Make::Folder:
            std::filesystem::create_directory(path);
            start(std::nullopt);
            break;
        case Make::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            start(std::nullopt);
            break;
        case Make::LinkToItself:
            std::filesystem::create_symlink("quorvel.ini", path);
            start(std::nullopt);
            break;
        case Make::Sparse100GB:
            quorvel::test::writeBytes(path, "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n");
            std::filesystem::resize_file(path, std::uintmax_t{100} << 30);
            start(std::nullopt);
            break;
        }
        const QList<QAction*> actions = trayMenuActions();
        ASSERT_EQ(actions.size(), 6 + c.launchItems);
        EXPECT_EQ(actions.back()->text(), QStringLiteral("&Exit"));
        ASSERT_NE(actions[c.launchItems + 1]->menu(), nullptr);
        EXPECT_EQ(actions[c.launchItems + 1]->menu()->actions().size(), 4);  // and Start at login
        if (c.error) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.toStdString(), c.error);
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
        }
        if (c.launchItems > 0) {
            actions[0]->trigger();
            EXPECT_EQ(fake.openedEntries.size(), 1u);
        }
        delete Form1;
        Form1 = nullptr;
        std::filesystem::remove_all(path);
    }
}

}  // namespace
