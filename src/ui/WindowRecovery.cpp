/*
 * Stores a window's unsaved rows in the recovery file, hands them back, drops them, and announces
 * a restoration to the user. Storing, reading and dropping each build the file object afresh from
 * the current settings path, so no path is held between calls. Failures to keep or remove go to
 * standard error and are not returned to the caller. The announcement touches no list and runs
 * later, from the event loop.
 */
#include "ui/WindowRecovery.h"

#include "ui/AppContext.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <iostream>

namespace quorvel::ui {

namespace {

RecoveryFile recoveryFile() { return RecoveryFile::besideSettings(settingsFile().path()); }

}  // namespace

void WindowRecovery::keep(std::size_t textBytes, const std::function<RecoveryRows()>& rows) {
    const RecoveryFile file = recoveryFile();
    const RecoveryKept kept = file.keep(list_, textBytes, rows);
    if (kept == RecoveryKept::Kept) {
        // Success rearms the report: fail, fail, kept, fail writes two messages.
        told_ = false;
        return;
    }
    // The flag covers both kinds of failure, so a write error after a reported TooLarge stays
    // silent.
    if (told_) return;
    told_ = true;
    if (kept == RecoveryKept::TooLarge)
        std::cerr << "Quorvel: the unsaved list of " << owner_ << " is larger than "
                  << (kMaxRecoverySize >> 20) << " MiB and is not kept in " << file.path()
                  << "; it is lost if the run ends before it is saved." << std::endl;
    else
        std::cerr << "Quorvel: the unsaved list of " << owner_ << " cannot be kept in " << file.path()
                  << "; it is lost if the run ends before it is saved." << std::endl;
}

std::optional<RecoveryRows> WindowRecovery::recovered() const { return recoveryFile().recovered(list_); }

void WindowRecovery::forget() {
    const RecoveryFile file = recoveryFile();
    if (!file.forget(list_))
        std::cerr << "Quorvel: " << file.path() << " cannot be removed; its list of " << owner_
                  << " is restored again at the next opening." << std::endl;
}

namespace {

// Once the window is on the screen: an opening lets pending events run before its
// window is mapped, and the message must not stand alone there. A second at most.
void tellWhenShown(const QPointer<QWidget>& window, int tries) {
    // The window can be destroyed between two tries; the QPointer is then null.
    if (!window) return;
    const QWindow* handle = window->windowHandle();
    const bool shown = window->isVisible() && (!handle || handle->isExposed());
    // Tries 0 to 99 wait 10 ms each; after that the message comes even if the window is still not
    // exposed.
    if (!shown && tries < 100) {
        QTimer::singleShot(10, window, [window, tries] { tellWhenShown(window, tries + 1); });
        return;
    }
    showPlainMessage(
        QCoreApplication::translate("WindowRecovery", "Unsaved changes from the last run were restored."));
}

}  // namespace

void WindowRecovery::tellRestored(QWidget* window) {
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] { tellWhenShown(w, 0); });
}

}  // namespace quorvel::ui
