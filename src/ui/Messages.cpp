/*
 * Puts failures and notices on screen and asks what to do when a save fails. The error box and the
 * plain message look for an installed hook first and hand it the finished text, returning without
 * a box; the save question goes straight to its box. Each box runs its own event loop in exec, so
 * the caller waits until it is closed.
 */
#include "ui/Messages.h"

#include "common/Failure.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace quorvel::ui {

namespace {

// Built at the first call, so a hook can be set at any time, even during static initialisation. An
// empty function counts as no hook.
MessageHook& hook() {
    static MessageHook installed;
    return installed;
}

}  // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

void showErrorBox(const std::string& failureText) {
    const QString text = QString::fromStdString(errorBoxText(failureText));
    if (hook()) {
        hook()(MessageKind::Error, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // failure texts hold paths
    box.exec();
}

void showPlainMessage(const QString& text) {
    if (hook()) {
        hook()(MessageKind::Plain, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);  // messages hold aliases
    box.addButton(QCoreApplication::translate("Messages", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool askCloseWithoutSaving(QWidget* window, const std::string& failureText) {
    QMessageBox box(QMessageBox::Warning, kAppTitle, QString::fromStdString(errorBoxText(failureText)),
                    QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setObjectName(QString::fromLatin1(kSaveFailedBoxName));
    box.setInformativeText(QCoreApplication::translate(
        "SaveFailed",
        "Keep editing to try again later, or close the window without saving: the changes "
        "made since it was opened are then lost."));
    box.button(QMessageBox::Discard)
        ->setText(QCoreApplication::translate("SaveFailed", "&Close without saving"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("SaveFailed", "&Keep editing"));
    // Enter and Escape both lead to Cancel, so only a deliberate choice of Discard makes the
    // function return true.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Discard);
}

}  // namespace quorvel::ui
