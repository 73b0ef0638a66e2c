/*
 * Checks the tray menu built from a settings text: which rows it has, what they show and what
 * choosing one does. The fixture tests pass the text to start(), then take the rows from
 * trayMenuActions(), and judge the outcome by what the fixture's fake and messages recorded. Form1
 * exists from start() on, so the helpers that look up its menu work after that call. The remaining
 * tests need no form and compare the menu pictures pixel by pixel.
 */
#include "AppFixture.h"

#include "ui/Pictures.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>

using quorvel::Picture;
using quorvel::pictures::menuPicture;
using quorvel::pictures::onWhiteSquare;
using quorvel::test::child;
using quorvel::test::trayMenuActions;

namespace {

// The side comes from the menu's own style, so the comparison holds under a style with other icon
// sizes. Form1 must exist, since the menu is looked up as its child.
int menuIconSide() {
    const QMenu* menu = child<QMenu>(Form1, "PopupMenu1");
    return menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
}

// The icon shows exactly the picture on its white square, at the menu's icon size.
void expectPicture(const QAction* action, Picture picture) {
    SCOPED_TRACE(action->text().toStdString());
    const int side = menuIconSide();
    // A failed ASSERT leaves this helper alone; the calling test goes on with its next row.
    ASSERT_FALSE(action->icon().isNull());
    // Both images are turned into RGB32, which has no alpha, so equality rests on size and colours
    // and not on how each pixmap stores its pixels.
    const QImage shown = action->icon().pixmap(side, side).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(side, side));
    EXPECT_EQ(shown,
              onWhiteSquare(menuPicture(picture), side).toImage().convertToFormat(QImage::Format_RGB32));
}

// One expected row of the menu. For a separator the picture is not compared, as the loop moves on
// before it gets there.
struct Expected {
    const char* identifier;
    const char* text;  // nullptr: a separator line
    Picture picture;
};

// A folder, a program and, through the alias "-", a separator line. The lines end in CR LF, so a
// carriage return left on a value would show up in the texts and opened paths compared below.
const char* kThreeEntries =
    "[taskdir]\r\n"
    "nombre=3\r\n"
    "menu0=&Docs\r\npath0=/home/u/docs\r\n"
    "menu1=Editor\r\npath1=C:\\apps\\edit.exe\r\n"
    "menu2=-\r\npath2=/x\r\n";

}  // namespace

TEST_F(AppFixture, MenuShowsLaunchItemsAboveTheFixedBlockWithPictures) {
    start(kThreeEntries);
    // The launch rows are made when the menu is first shown, not at start-up.
    EXPECT_EQ(child<QMenu>(Form1, "PopupMenu1")->actions().size(), 6);
    const QList<QAction*> actions = trayMenuActions();
    // Launch rows count down from Menu5 to Menu3 while the list runs forward, then the six fixed
    // rows follow: 3 + 6 = 9.
    const std::vector<Expected> expected = {
        {"Menu5", "&Docs", Picture::Directory},
        {"Menu4", "Editor", Picture::Application},
        {"Menu3", nullptr, Picture::None},
        {"N1", nullptr, Picture::None},
        {"Utils1", "Utils", Picture::Utils},
        {"ManageDirectories1", "&Manage Directories and Applications", Picture::Manage},
        {"About1", "&About Quorvel", Picture::About},
        {"N2", nullptr, Picture::None},
        {"Exit1", "&Exit", Picture::Exit},
    };
    // This has to stop the test, because the loop below indexes actions by the positions in
    // expected.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(Form1->menuModel().at(i).identifier, expected[i].identifier);
        if (i >= 3) {  // the fixed block's actions carry their names; launch rows do not
            EXPECT_EQ(action->objectName().toStdString(), expected[i].identifier);
        }
        if (!expected[i].text) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action->text().toStdString(), expected[i].text);
        EXPECT_FALSE(action->isCheckable());  // the picture looks the same in both states
        expectPicture(action, expected[i].picture);
    }

    // Index 4 is Utils1: three launch rows and the separator N1 stand before it.
    QMenu* utils = actions[4]->menu();
    ASSERT_NE(utils, nullptr);
    const QList<QAction*> sub = utils->actions();
    ASSERT_EQ(sub.size(), 4);
    EXPECT_EQ(sub[0]->text(), QStringLiteral("&Clear \"Documents\" menu"));
    EXPECT_EQ(sub[1]->text(), QStringLiteral("Start &Screen Saver"));
    EXPECT_EQ(sub[2]->text(), QStringLiteral("Quorvel's Event &Reminder"));
    expectPicture(sub[0], Picture::ClearDocuments);
    expectPicture(sub[1], Picture::ScreenSaver);
    expectPicture(sub[2], Picture::Reminder);
    EXPECT_EQ(sub[3]->objectName(), QStringLiteral("StartAtLogin1"));
    EXPECT_EQ(sub[3]->text(), QStringLiteral("Start at &login"));
    EXPECT_TRUE(sub[3]->isCheckable());
    EXPECT_TRUE(sub[3]->icon().isNull());  // the tick stands where a picture would

    // The letter after the ampersand gives the access key, so "&Docs" answers to Alt+D. "Editor"
    // has no mark and yields an empty sequence.
    EXPECT_EQ(QKeySequence::mnemonic(actions[0]->text()), QKeySequence(Qt::ALT | Qt::Key_D));
    EXPECT_EQ(QKeySequence::mnemonic(actions[8]->text()), QKeySequence(Qt::ALT | Qt::Key_E));
    EXPECT_EQ(QKeySequence::mnemonic(actions[1]->text()), QKeySequence());
    EXPECT_TRUE(messages.empty());
}

TEST_F(AppFixture, PicturesAreLookedUpForTheRowsShownOnly) {
    // Each path is there as the opposite of what its text says: a folder with a dot in
    // its name, a program without an extension.
    std::string ini = "[taskdir]\nnombre=400\n";
    fake.localPaths.clear();
    for (int i = 0; i < 400; ++i) {
        const std::string path =
            i % 2 == 0 ? "/srv/folder" + std::to_string(i) + ".d" : "/srv/run" + std::to_string(i);
        // Even numbers are folders and odd ones files. A picture guessed from the text would be
        // wrong in each row, as "/srv/folder0.d" looks like a file and "/srv/run1" like a folder.
        fake.localPaths[path] = i % 2 == 0 ? quorvel::LocalPath::Folder : quorvel::LocalPath::File;
        ini += "menu" + std::to_string(i) + "=Entry " + std::to_string(i) + "\npath" + std::to_string(i) +
               "=" + path + "\n";
    }
    // Emptied before start(), so that the check after it sees lookups made by the start-up alone.
    fake.localPathsAsked.clear();
    start(ini);
    EXPECT_TRUE(fake.localPathsAsked.empty()) << "a path was looked at before the menu was shown";
    const QList<QAction*> actions = trayMenuActions();
    const qsizetype rows = actions.size() - 6 - 2;  // the fixed block and the two arrows
    // The number of rows depends on the screen, so it is bounded and not fixed. Fewer than 400
    // shows that the list was cut; more than 2 leaves rows of both kinds to compare.
    ASSERT_GT(rows, 2);
    ASSERT_LT(rows, 400);
    // One lookup for each row shown: neither the hidden entries nor a second look at the same path
    // may add to the count.
    EXPECT_EQ(fake.localPathsAsked.size(), static_cast<std::size_t>(rows));
    for (qsizetype r = 0; r < rows; ++r) {
        QAction* row = actions[r + 1];  // below the up arrow
        EXPECT_EQ(row->text(), QString("Entry %1").arg(r));
        expectPicture(row, r % 2 == 0 ? Picture::Directory : Picture::Application);
    }
    trayMenuActions();  // shown again: nothing looked up anew
    EXPECT_EQ(fake.localPathsAsked.size(), static_cast<std::size_t>(rows));
    fake.localPaths.clear();
}

TEST_F(AppFixture, ChoosingALaunchItemOpensItsEntry) {
    start(kThreeEntries);
    const QList<QAction*> actions = trayMenuActions();
    // Chosen in the reverse of the list's order, so the record below shows that each row opens its
    // own path, with the backslashes kept.
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(fake.openedEntries, (std::vector<std::string>{"C:\\apps\\edit.exe", "/home/u/docs"}));
}

TEST_F(AppFixture, RefreshFollowsTheModel) {
    start(kThreeEntries);
    const std::vector<quorvel::LaunchEntry> saved = {{"Only", "/only"}};
    quorvel::writeLaunchList(quorvel::settingsFile(), saved);  // as a save does
    // The model is rebuilt before the menu is refreshed, since the refresh takes its rows from the
    // model.
    Form1->menuModel().rebuildLaunchItems(saved);
    Form1->refreshPopupMenu();
    const QList<QAction*> actions = trayMenuActions();
    // One launch row and the fixed block of six. Utils therefore moves from index 4 to index 2,
    // behind the launch row and N1.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Only"));
    expectPicture(actions[0], Picture::Directory);
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_EQ(actions[2]->menu()->actions().size(), 4);  // the submenu is not doubled
    actions[0]->trigger();
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/only"});
}

// One start-up and what it must leave: fixedPictures tells whether the fixed block's rows carry
// icons, and an ini of nullopt starts without a settings file.
struct StartCase {
    const char* name;
    std::optional<std::string> ini;
    bool fixedPictures;
    const char* error;  // nullptr: none shown
};

// The fixed block has its pictures when the count is 0, but not when the file is missing or the
// count is 250 or no number. Just the last of these shows an error.
TEST_F(AppFixture, FixedBlockAloneWhenThereIsNoList) {
    const std::vector<StartCase> cases = {
        {"no file", std::nullopt, false, nullptr},
        {"no-list count", std::string("[taskdir]\nnombre=250\nmenu0=A\npath0=/a\n"), false, nullptr},
        {"empty list", std::string("[taskdir]\nnombre=0\n"), true, nullptr},
        {"count no number", std::string("[taskdir]\nnombre=abc\nmenu0=A\npath0=/a\n"), false,
         "'abc' n'est pas une valeur entière correcte."},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so a message from an earlier case would otherwise be
        // counted here.
        messages.clear();
        start(c.ini);
        const QList<QAction*> actions = trayMenuActions();
        ASSERT_EQ(actions.size(), 6);
        EXPECT_EQ(actions[5]->text(), QStringLiteral("&Exit"));
        // With no launch rows the indexes are those of the fixed block: 5 is Exit, 1 Utils and 3
        // About. Indexes 0 and 4 are separators.
        EXPECT_EQ(!actions[5]->icon().isNull(), c.fixedPictures);
        EXPECT_EQ(!actions[1]->icon().isNull(), c.fixedPictures);
        EXPECT_EQ(!actions[3]->icon().isNull(), c.fixedPictures);
        if (c.error) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Error);
            EXPECT_EQ(messages[0].text.toStdString(), c.error);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        // Undoes the start before the next case: the form goes first, its pointer is cleared, and
        // the settings file is removed. Removing a file that was not written, as in the first
        // case, is no error.
        delete Form1;
        Form1 = nullptr;
        std::filesystem::remove(folder.file("quorvel.ini"));
    }
}

// Side 8 cuts the 12 by 12 picture, 12 fits it exactly, and 16 and 20 add white at the right and
// below, since the picture stays in the top left corner.
TEST(MenuPictureSquare, CutOrPaddedWithWhiteNeverScaled) {
    const QImage picture = menuPicture(Picture::Application).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int side : {8, 12, 16, 20}) {
        SCOPED_TRACE(side);
        const QImage square = onWhiteSquare(menuPicture(Picture::Application), side)
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(square.size(), QSize(side, side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Clear pixels of the picture show the white square.
                const bool drawn = x < 12 && y < 12 && qAlpha(picture.pixel(x, y)) == 255;
                // At side 16, pixel (14, 3) lies outside the picture and must be white, while (3,
                // 3) keeps the picture's colour if it is opaque there.
                const QRgb want = drawn ? picture.pixel(x, y) : qRgb(255, 255, 255);
                ASSERT_EQ(square.pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(MenuPictures, NineDistinctTwelveByTwelvePictures) {
    std::vector<QImage> seen;
    // Walks the enumeration by number, so a value placed between Directory and Reminder is tested
    // too and needs a picture of its own.
    for (int p = static_cast<int>(Picture::Directory); p <= static_cast<int>(Picture::Reminder); ++p) {
        const QImage image = menuPicture(static_cast<Picture>(p)).toImage();
        EXPECT_EQ(image.size(), QSize(12, 12));
        for (const QImage& other : seen) EXPECT_NE(image, other);
        seen.push_back(image);
    }
    EXPECT_TRUE(menuPicture(Picture::None).isNull());
}

// Bytes 351 octal (E9) are é in Latin-1, and 357 277 275 are U+FFFD in UTF-8. Octal escapes end
// after three digits; a hexadecimal one would swallow the "e" that follows. A launch that went by
// the displayed or normalized text could mix these rows up.
TEST_F(AppFixture, EveryLaunchItemOpensItsOwnEntryWhateverItsBytes) {
    // A Latin-1 alias, the alias that its replacement character would turn it into,
    // and two spellings of one letter that look the same.
    start(
        "[taskdir]\nnombre=4\n"
        "menu0=Donn\351es\npath0=/srv/documents\n"
        "menu1=Donn\357\277\275es\npath1=/srv/run-me.sh\n"
        "menu2=\xC3\x81rea\npath2=/srv/composed\n"
        "menu3=A\xCC\x81rea\npath3=/srv/decomposed\n");
    const QList<QAction*> actions = trayMenuActions();
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Donn\303\251es"));
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Donn\357\277\275es"));
    for (int i : {3, 2, 1, 0}) actions[i]->trigger();
    EXPECT_EQ(fake.openedEntries, (std::vector<std::string>{"/srv/decomposed", "/srv/composed",
                                                            "/srv/run-me.sh", "/srv/documents"}));
}

TEST_F(AppFixture, StartAtLoginTickFollowsTheSystemAndChoosingSwitchesIt) {
    start(kThreeEntries);
    QAction* item = child<QAction>(Form1, "StartAtLogin1");
    QMenu* utils = child<QMenu>(Form1, "Utils1");
    fake.startAtLogin = true;  // switched on elsewhere, by the desktop's settings
    // Stands in for opening the submenu, the moment at which the tick is read anew from the
    // system.
    emit utils->aboutToShow();
    EXPECT_TRUE(item->isChecked());

    item->trigger();
    EXPECT_FALSE(fake.startAtLogin);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(fake.startAtLogin);
    EXPECT_TRUE(item->isChecked());

    // Qt flips a checkable action before it reports the trigger, so after a failed switch the tick
    // has to be set back. The 13 given here returns as the error number in the message.
    fake.startAtLoginFailure = {quorvel::FailureCode::StartAtLoginNotOff, 13};
    item->trigger();
    EXPECT_TRUE(fake.startAtLogin);
    EXPECT_TRUE(item->isChecked());  // the tick tells what holds
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Error);
    EXPECT_EQ(messages[0].text, QStringLiteral("Start at login cannot be switched off: the entry that starts "
                                               "Quorvel cannot be removed (error 13)."));
}

TEST(MenuPictures, AtTwiceThePixelsEachPixelBecomesABlockOfFour) {
    const QImage once =
        onWhiteSquare(menuPicture(Picture::Directory), 16).toImage().convertToFormat(QImage::Format_RGB32);
    const QPixmap twice = onWhiteSquare(menuPicture(Picture::Directory), 16, 2);
    // The third argument is the pixel ratio: the pixmap still measures 16 by 16 in layout units
    // but holds 32 by 32 pixels.
    EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(16, 16));
    const QImage pixels = twice.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(pixels.size(), QSize(32, 32));
    // Halving with integers maps (6, 4), (7, 4), (6, 5) and (7, 5) all to (3, 2), so any smoothing
    // between neighbours would fail here.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(pixels.pixel(x, y), once.pixel(x / 2, y / 2)) << x << "," << y;
}
