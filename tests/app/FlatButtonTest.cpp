// The windows' flat buttons: reached by the keyboard, unchanged for the mouse, pressed by
// a screen reader without holding it.
#include "ui/Look.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {

TEST(FlatButton, TabGivesTheFocusAndAFrameThatOnlyTheKeyboardShows) {
    QWidget window;
    window.resize(200, 100);
    auto* field = new QLineEdit(&window);
    field->setGeometry(0, 0, 100, 20);
    QToolButton* button = quorvel::ui::flatButton(&window, QStringLiteral(" &Go  "), QRect(0, 40, 80, 30));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    const QImage plain = button->grab().toImage();

    button->setFocus(Qt::OtherFocusReason);  // given by the program: no frame
    EXPECT_EQ(button->grab().toImage(), plain);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), plain);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(button, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(button->grab().toImage(), plain);

    QTest::mouseClick(button, Qt::LeftButton);  // a click leaves the focus where it was
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(field->hasFocus());
}

TEST(FlatButton, AScreenReadersPressClicksOnceTheCallHasReturned) {
    QWidget window;
    QToolButton* button =
        quorvel::ui::flatButton(&window, QStringLiteral("  &Add       "), QRect(0, 0, 80, 30));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Add"));
    EXPECT_EQ(accessible->text(QAccessible::Accelerator), QKeySequence(QStringLiteral("Alt+A")).toString());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 0);  // a click that opens a modal window would hold the call
    EXPECT_TRUE(clicks.wait(2000));
    button->setEnabled(false);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
