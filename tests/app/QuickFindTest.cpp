// Quick find: the filter's rule, and the window typed into through the event loop.
#include "AppFixture.h"
#include "app/QuickFind.h"
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

#include <future>

using namespace quorvel::test;

namespace {

QuickFindKeys keysOf(std::initializer_list<const char*> aliases) {
    QuickFindAliases copy;
    for (const char* alias : aliases) copy.add(alias);
    return QuickFindKeys(copy);
}

}  // namespace

TEST(QuickFindMatches, KeepsTheAliasesThatHoldEveryWordInAnyOrderAndCase) {
    const QuickFindKeys keys =
        keysOf({"Holiday Pictures", "pictures of work", "Music", "Straße", "ÉTÉ photos"});
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"   ", {0, 1, 2, 3, 4}},
        {"PIC", {0, 1}},
        {"pictures holi", {0}},
        {"holi  pictures", {0}},
        {"holi\tpictures", {0}},
        {"work holiday", {}},
        {"STRAßE", {3}},
        {"été", {4}},
        {"x", {}},
        {"yp", {}},  // "Holiday" + "Pictures": never across two aliases
        {"smu", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys.matches(QString::fromUtf8(c.query)), c.rows) << c.query;
}

TEST(QuickFindMatches, ComparesAnAliasAsItsMenuItemReads) {
    // Access-key marks are not part of what is read; plain ASCII and other text alike.
    const QuickFindKeys keys = keysOf({"&Music && more", "Caf&é && Bar", "End&", "\xE9t\xE9 (Latin-1)"});
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"music & more", {0}}, {"&m", {}},   {"café & bar", {1}},
        {"&", {0, 1}},         {"end", {2}}, {"été latin", {3}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys.matches(QString::fromUtf8(c.query)), c.rows) << c.query;
}

TEST(QuickFindMatches, FindsEveryHolderOfTheWordsAmongManyAliases) {
    // The words are looked for in the text of all keys at once: holders adjacent, far
    // apart, first and last, the same word twice in one alias.
    std::vector<std::string> lowered;
    QuickFindAliases aliases;
    for (int i = 0; i < 5000; ++i) {
        const std::string alias = "Folder " + std::to_string(i) + (i % 7 ? " of Work" : " of Home") +
                                  (i % 1000 == 999 ? " 99" : "");
        aliases.add(alias);
        lowered.push_back(QString::fromStdString(alias).toLower().toStdString());
    }
    const QuickFindKeys keys(aliases);
    for (const char* query :
         {"folder 0 of", "4999", "HOME 49", "1 of", "of", "99", "9 99", "0", "work home"}) {
        std::vector<std::string> words;
        for (const QString& word : QString::fromUtf8(query).toLower().split(' '))
            words.push_back(word.toStdString());
        std::vector<int> expected;
        for (std::size_t i = 0; i < lowered.size(); ++i)
            if (std::all_of(words.begin(), words.end(),
                            [&](const std::string& w) { return lowered[i].find(w) != std::string::npos; }))
                expected.push_back(static_cast<int>(i));
        EXPECT_EQ(keys.matches(QString::fromUtf8(query)), expected) << query;
    }
    EXPECT_EQ(keys.matches(QStringLiteral("4999")), std::vector<int>{4999});
}

TEST(QuickFindFolding, FoldsTheCharactersThatBecomeSeveralAsSearchesDo) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Straße", "strasse"},
        {"STRASSE", "strasse"},
        {"GROẞ", "gross"},
        {"ß", "ss"},
        {"ﬁle ﬂow ﬃx ﬆ", "file flow ffix st"},
        {"İ", "i\xCC\x87"},
        {"ŉ", "\xCA\xBCn"},
        {"ᾈ ᾀ", "\xE1\xBC\x80\xCE\xB9 \xE1\xBC\x80\xCE\xB9"},  // ἀι, from a capital and a small letter
        {"ΐ", "\xCE\xB9\xCC\x88\xCC\x81"},
        {"ﬓ", "\xD5\xB4\xD5\xB6"},
        {"Été ÄÖÜ", "été äöü"},  // one character each: Qt's own folding
        {"ΣΑΣ", "σασ"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(quickFindFolded(QString::fromUtf8(c.text)), c.folded) << c.text;

    const QuickFindKeys keys = keysOf({"Straße", "Strasse", "STRASSE plan", "ﬁle box", "GROẞ"});
    const struct {
        const char* query;
        std::vector<int> rows;
    } matches[] = {
        {"strasse", {0, 1, 2}}, {"STRASSE", {0, 1, 2}}, {"ß", {0, 1, 2, 4}},
        {"STRAẞE", {0, 1, 2}},  {"file", {3}},          {"gross", {4}},
    };
    for (const auto& c : matches) EXPECT_EQ(keys.matches(QString::fromUtf8(c.query)), c.rows) << c.query;
}

class QuickFindWindow : public AppFixture {
protected:
    void openFind() {
        Form1->openQuickFind();
        find = nullptr;
        // The one shown: an earlier test's may wait for its deletion.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("QuickFind") && window->isVisible()) find = window;
        ASSERT_TRUE(find);
        edit = find->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
        list = find->findChild<QListView*>(QStringLiteral("FindList"));
    }
    QString row(int r) const { return list->model()->index(r, 0).data().toString(); }
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    QWidget* find = nullptr;
    QLineEdit* edit = nullptr;
    QListView* list = nullptr;
};

// Qt's thread pool held to one thread, busy until let go: the quick find's folding and
// searches wait behind it, so that keys come before the list is ready.
class HeldPool {
public:
    HeldPool() {
        pool()->waitForDone();
        threads_ = pool()->maxThreadCount();
        pool()->setMaxThreadCount(1);
        pool()->start([held = held_.get_future().share()] { held.wait(); });
    }
    ~HeldPool() {
        letGo();
        pool()->waitForDone();
        pool()->setMaxThreadCount(threads_);
    }
    void letGo() {
        if (!goneOn_) held_.set_value();
        goneOn_ = true;
    }

private:
    static QThreadPool* pool() { return QThreadPool::globalInstance(); }
    std::promise<void> held_;
    bool goneOn_ = false;
    int threads_ = 0;
};

TEST_F(QuickFindWindow, TypedWordsChooseAnEntryThatReturnLaunchesAndEscapeCloses) {
    start(
        "[taskdir]\nnombre=4\nmenu0=Holiday pictures\npath0=/p/holiday\nmenu1=Work pictures\npath1=/p/work\n"
        "menu2=&Music && more\npath2=/p/music\nmenu3=Holiday pictures\npath3=/p/second\n");
    Form1->openQuickFind();
    QWidget* find = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("QuickFind")) find = window;
    ASSERT_TRUE(find);
    auto* edit = find->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
    auto* list = find->findChild<QListView*>(QStringLiteral("FindList"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 4; }));
    // An alias reads as its menu item does: no access-key mark, "&&" as "&".
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), QStringLiteral("Music & more"));
    QTest::keyClicks(edit, QStringLiteral("PICT work"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Work pictures"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/p/work"});

    // Down to the second match: the launch goes as its menu item's does (the highest
    // index of its alias wins).
    Form1->openQuickFind();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 4; }));
    QTest::keyClicks(edit, QStringLiteral("holiday"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);  // stays on the last
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fake.openedEntries, (std::vector<std::string>{"/p/work", "/p/second"}));

    Form1->openQuickFind();
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(fake.openedEntries.size(), 2u);
}

TEST_F(QuickFindWindow, KeysTypedBeforeTheListIsReadyLaunchTheEntryTypedFor) {
    start(
        "[taskdir]\nnombre=3\nmenu0=Holiday pictures\npath0=/p/holiday\nmenu1=Work pictures\npath1=/p/work\n"
        "menu2=Holiday films\npath2=/p/films\n");
    {
        HeldPool held;
        openFind();
        // Every entry at once, before any folding.
        ASSERT_EQ(list->model()->rowCount(), 3);
        QTest::keyClicks(edit, QStringLiteral("holi"));
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral(" work"));  // after Return: the launch is for "holi"
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), QStringLiteral("holi"));
        EXPECT_TRUE(find->isVisible());
        EXPECT_TRUE(fake.openedEntries.empty());
        held.letGo();
        ASSERT_TRUE(waitFor([&] { return !fake.openedEntries.empty(); }));
    }
    // The second of "holi": Down, Down (the last), Up, Down, as on a list that is there.
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/p/films"});
    EXPECT_FALSE(find->isVisible());

    // Words that find nothing: Return launches nothing and the field takes keys again.
    {
        HeldPool held;
        openFind();
        QTest::keyClicks(edit, QStringLiteral("nothing"));
        QTest::keyClick(edit, Qt::Key_Return);
        held.letGo();
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 0; }));
        QApplication::processEvents();
        EXPECT_TRUE(find->isVisible());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("s"));
        EXPECT_EQ(edit->text(), QStringLiteral("nothins"));
    }
    // Escape while a launch waits: nothing launches when the rows come.
    {
        HeldPool held;
        openFind();
        QTest::keyClicks(edit, QStringLiteral("work"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(find->isVisible());
    }
    QApplication::processEvents();
    EXPECT_EQ(fake.openedEntries.size(), 1u);

    // Ready again: the rows follow the keys.
    openFind();
    QTest::keyClicks(edit, QStringLiteral("pictures"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 2; }));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(row(list->currentIndex().row()), QStringLiteral("Work pictures"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fake.openedEntries, (std::vector<std::string>{"/p/films", "/p/work"}));
}

TEST_F(QuickFindWindow, LaunchesTheEntryShownThoughTheMenuChangedSinceTheOpening) {
    start("[taskdir]\nnombre=2\nmenu0=Music\npath0=/p/music\nmenu1=Work\npath1=/p/work\n");
    openFind();
    QTest::keyClicks(edit, QStringLiteral("work"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 1; }));
    // Saved meanwhile (the manage dialog opened by a command): Work moved down.
    writeBytes(folder.file("quorvel.ini"),
               "[taskdir]\nnombre=3\nmenu0=Notes\npath0=/p/notes\nmenu1=Music\npath1=/p/music\n"
               "menu2=Work\npath2=/p/work2\n");
    Form1->menuModel().rebuildLaunchItems(std::vector<std::string>{"Notes", "Music", "Work"},
                                          std::vector<std::string>{"/p/notes", "/p/music", "/p/work2"});
    EXPECT_EQ(row(0), QStringLiteral("Work"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/p/work2"});
}

TEST_F(QuickFindWindow, EveryRowOfALongListIsReachedByKeysAndByScrolling) {
    std::string ini = "[taskdir]\nnombre=1500\n";
    for (int i = 0; i < 1500; ++i)
        ini += "menu" + std::to_string(i) + "=Entry " + std::to_string(i) + "\npath" + std::to_string(i) +
               "=/p/" + std::to_string(i) + "\n";
    start(ini);
    openFind();
    for (int i = 0; i < 1499; ++i) QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(row(list->currentIndex().row()), QStringLiteral("Entry 1499"));
    QTest::keyClick(edit, Qt::Key_Down);  // stays on the last
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/p/1499"});

    // The list scrolled to its end, again and again, comes to the last match.
    openFind();
    QTest::keyClicks(edit, QStringLiteral("entry 1"));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() > 0; }));
    ASSERT_TRUE(waitFor([&] {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        return list->model()->rowCount() == 771;  // the numbers with a 1 below 1500
    }));
    EXPECT_EQ(row(770), QStringLiteral("Entry 1499"));
}
