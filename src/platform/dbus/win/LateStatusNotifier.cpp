// Windows has no StatusNotifierItem trays: the icon is always the system's own tray
// icon, switched on and off directly.
#include "platform/dbus/LateStatusNotifier.h"

#include <QSystemTrayIcon>

namespace quorvel {

LateStatusNotifier::LateStatusNotifier(QObject* parent) : QObject(parent) {}

void LateStatusNotifier::attach(QSystemTrayIcon* icon, QMenu* menu, HostRows* rows) {
    icon_ = icon;
    menu_ = menu;
    rows_ = rows;
}

void LateStatusNotifier::setVisible(bool on) {
    wanted_ = on;
    icon_->setVisible(on);
}

void LateStatusNotifier::hostAppeared() {}

int LateStatusNotifier::idOf(QAction*) { return 0; }

QAction* LateStatusNotifier::actionOf(int) const { return nullptr; }

void LateStatusNotifier::noteMenu(QMenu*) {}

bool LateStatusNotifier::openBlocks(std::vector<int>) { return false; }

bool LateStatusNotifier::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
