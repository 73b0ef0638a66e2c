#pragma once
// What the window tests share: the tray menu's actions by caption, the message boxes
// recorded instead of shown, and every window made once for a whole test program.

#include "ui/AppContext.h"
#include "app/Forms.h"
#include "ui/Messages.h"
#include "app/Unit1.h"
#include "support/ModalSteps.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTextDocument>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <source_location>
#include <string>
#include <vector>

namespace quorvel::test {

// A window's widget (or timer, or tray icon) by its object name. One that is missing
// ends the test program at once, naming it, rather than crashing somewhere later.
template <class T>
T* child(const QObject* window, const char* name) {
    T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found) {
        std::cerr << "no " << name << " in "
                  << (window ? window->objectName().toStdString() : "a window not made") << std::endl;
        std::abort();
    }
    return found;
}

// Whether a label shows its text as its own characters: Qt reads a label's text as
// markup when its format says so, or when left to guess and the text looks like it.
inline bool showsOwnCharacters(const QLabel* label) {
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// The tray menu's actions as the user meets them: the launch rows are made when the
// menu is first shown, so it is popped up (and closed) first.
inline QList<QAction*> trayMenuActions() {
    QMenu* menu = child<QMenu>(Form1, "PopupMenu1");
    menu->popup(QPoint(0, 0));
    menu->hide();
    return menu->actions();
}

// The action of the tray menu with this caption, its submenus searched too.
inline QAction* trayAction(const QString& caption, QMenu* menu = nullptr) {
    if (!menu) menu = child<QMenu>(Form1, "PopupMenu1");  // the fixed block is there from the start
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) return action;
        if (action->menu())
            if (QAction* inner = trayAction(caption, action->menu())) return inner;
    }
    return nullptr;
}

// What a screen reader meets in a window that it could not name: each object that takes
// the focus, offers an action or holds text to edit, without a name ("role in its
// parents' names" each).
inline QStringList unnamedControls(QWidget* window) {
    QStringList unnamed;
    const std::function<void(QAccessibleInterface*, const QString&)> visit = [&](QAccessibleInterface* object,
                                                                                 const QString& above) {
        const QString name = object->text(QAccessible::Name);
        const QString here = above + " > " + QString::number(object->role(), 16) + " '" + name + "'";
        QAccessibleActionInterface* actions = object->actionInterface();
        const bool acts = object->state().focusable || object->editableTextInterface() ||
                          (actions && !actions->actionNames().isEmpty());
        if (acts && name.trimmed().isEmpty()) unnamed << here;
        for (int i = 0; i < object->childCount(); ++i)
            if (QAccessibleInterface* inner = object->child(i)) visit(inner, here);
    };
    visit(QAccessible::queryAccessibleInterface(window), window->objectName());
    return unnamed;
}

// The names a screen reader gives a table's columns.
inline QStringList columnNames(QWidget* table) {
    QStringList names;
    QAccessibleTableInterface* columns = QAccessible::queryAccessibleInterface(table)->tableInterface();
    for (int c = 0; columns && c < columns->columnCount(); ++c) names << columns->columnDescription(c);
    return names;
}

struct RecordedMessage {
    ui::MessageKind kind;
    QString text;
};

// While it lives, the message boxes are added to the list (emptied first) instead of
// being shown.
class MessageRecorder {
public:
    explicit MessageRecorder(std::vector<RecordedMessage>& into) {
        into.clear();
        ui::setMessageHook([&into](ui::MessageKind kind, const QString& text) {
            into.push_back({kind, text});
        });
    }
    ~MessageRecorder() { ui::setMessageHook({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
};

// What the box of a failed save showed, once it was answered.
struct SaveFailedBoxSeen {
    QString text, closeButton, keepButton;
    bool answered = false;
};

// Answers the next box of a failed save: "Close without saving" when close, else
// "Keep editing", noting what it showed.
inline ModalStep answerSaveFailed(bool close, SaveFailedBoxSeen& seen,
                                  std::source_location where = std::source_location::current()) {
    return inNextModal(
        close ? "closes without saving" : "keeps editing",
        [close, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->objectName(), QString::fromLatin1(ui::kSaveFailedBoxName));
            seen.text = box->text();
            seen.closeButton = box->button(QMessageBox::Discard)->text();
            seen.keepButton = box->button(QMessageBox::Cancel)->text();
            seen.answered = true;
            box->button(close ? QMessageBox::Discard : QMessageBox::Cancel)->click();
        },
        where);
}

// Every window of the program, made as at start-up over a fake platform and a settings
// file in a fresh folder, once for all the tests of a program.
class FormsForTheRun : public ::testing::Environment {
public:
    void SetUp() override {
        installAppContext(platform, settingsPath);
        createForms();
    }
    void TearDown() override { destroyForms(); }

    FakePlatform platform;
    TempFolder folder;
    const std::string settingsPath = folder.file("quorvel.ini");
};

// Registers the windows for the run; used at namespace scope, so before the tests run.
inline FormsForTheRun& formsForTheRun() {
    static auto* forms =
        static_cast<FormsForTheRun*>(::testing::AddGlobalTestEnvironment(new FormsForTheRun));
    return *forms;
}

}  // namespace quorvel::test
