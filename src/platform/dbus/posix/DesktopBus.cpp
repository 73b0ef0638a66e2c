#include "platform/dbus/DesktopBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace quorvel {

namespace {

// A service that never answers must not hold the screen saver back for long.
constexpr int kScreenSaverTimeoutMs = 3000;

}  // namespace

void notifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Quorvel") << 0u << QString() << summary << body << QStringList() << QVariantMap()
         << -1;
    // Without a notification server the call just fails; the pop-up is there all the same.
    bus.asyncCall(call);
}

void askSessionScreenSaver(QObject* context, std::function<void(bool started)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, context, [done] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
    call << true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kScreenSaverTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<bool> reply = *w;
                         w->deleteLater();
                         done(!reply.isError() && reply.value());
                     });
}

}  // namespace quorvel
