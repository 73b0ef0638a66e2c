#include "platform/dbus/DesktopBus.h"

#include <QTimer>

namespace quorvel {

// Windows has no session bus: the pop-up alone reminds, and system.ini names the
// screen saver.
DesktopNotice notifyDesktop(const QString&, const QString&) { return 0; }
void withdrawDesktopNotice(DesktopNotice) {}
void withdrawDesktopNotices() {}

bool hasNotificationServer() { return false; }

void askSessionScreenSaver(QObject* context, std::function<void(bool started)> done) {
    QTimer::singleShot(0, context, [done] { done(false); });
}

}  // namespace quorvel
