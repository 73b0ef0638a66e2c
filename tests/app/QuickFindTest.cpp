// Quick find: the filter's rule, and the window typed into through the event loop.
#include "AppFixture.h"
#include "app/QuickFind.h"
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace quorvel::test;

TEST(QuickFindMatches, KeepsTheAliasesThatHoldEveryWordInAnyOrderAndCase) {
    std::vector<std::string> folded;
    for (const char* alias : {"Holiday Pictures", "pictures of work", "Music", "Straße", "ÉTÉ photos"})
        folded.push_back(quickFindKey(QString::fromUtf8(alias)));
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"   ", {0, 1, 2, 3, 4}},
        {"PIC", {0, 1}},
        {"pictures holi", {0}},
        {"holi  pictures", {0}},
        {"work holiday", {}},
        {"STRAßE", {3}},
        {"été", {4}},
        {"x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickFindMatches(folded, QString::fromUtf8(c.query)), c.rows) << c.query;
}

class QuickFindWindow : public AppFixture {};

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
    QTRY_COMPARE(list->model()->rowCount(), 4);
    // An alias reads as its menu item does: no access-key mark, "&&" as "&".
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), QStringLiteral("Music & more"));
    QTest::keyClicks(edit, QStringLiteral("PICT work"));
    QTRY_COMPARE(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Work pictures"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(fake.openedEntries, std::vector<std::string>{"/p/work"});

    // Down to the second match: the launch goes as its menu item's does (the highest
    // index of its alias wins).
    Form1->openQuickFind();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    QTest::keyClicks(edit, QStringLiteral("holiday"));
    QTRY_COMPARE(list->model()->rowCount(), 2);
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
