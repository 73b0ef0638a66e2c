#include "ui/WindowRecovery.h"

#include "ui/AppContext.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <iostream>

namespace quorvel::ui {

namespace {

RecoveryFile recoveryFile() { return RecoveryFile::besideSettings(settingsFile().path()); }

}  // namespace

void WindowRecovery::keep(const RecoveryRows& rows) {
    const RecoveryFile file = recoveryFile();
    const RecoveryKept kept = file.keep(list_, rows);
    if (kept == RecoveryKept::Kept) {
        told_ = false;
        return;
    }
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

void WindowRecovery::tellRestored(QWidget* window) {
    QTimer::singleShot(0, window, [] {
        showPlainMessage(QCoreApplication::translate("WindowRecovery",
                                                     "Unsaved changes from the last run were restored."));
    });
}

}  // namespace quorvel::ui
