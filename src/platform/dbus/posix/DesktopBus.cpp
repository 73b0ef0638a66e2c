#include "platform/dbus/DesktopBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// A service that never answers must not hold the screen saver back for long.
constexpr int kScreenSaverTimeoutMs = 3000;
// Nor the notification server the pop-up.
constexpr int kNotificationTimeoutMs = 3000;

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

// What the session's notification server has told of itself; asked once per server.
struct NotificationServer {
    std::optional<bool> markup;  // it reads the body as markup
    bool asking = false;
    int generation = 0;  // counts the servers that took the name
    std::vector<std::pair<QString, QString>> waiting;
    QDBusServiceWatcher* watcher = nullptr;
};

NotificationServer& server() {
    static NotificationServer known;
    return known;
}

QString markupEscaped(const QString& text) {
    QString escaped = text.toHtmlEscaped();  // & < > "
    escaped.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return escaped;
}

void sendNotification(QDBusConnection& bus, const QString& summary, const QString& body, bool markup) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kNotifications, QStringLiteral("/org/freedesktop/Notifications"),
                                       kNotifications, QStringLiteral("Notify"));
    call << QStringLiteral("Quorvel") << 0u << QString() << summary << (markup ? markupEscaped(body) : body)
         << QStringList() << QVariantMap() << -1;
    bus.asyncCall(call);
}

}  // namespace

bool hasNotificationServer() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(kNotifications).value()) return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kNotifications);
}

void notifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QCoreApplication* app = QCoreApplication::instance();
    if (!bus.isConnected() || !app) return;
    NotificationServer& known = server();
    if (known.markup) {
        sendNotification(bus, summary, body, *known.markup);
        return;
    }
    known.waiting.emplace_back(summary, body);
    if (!known.watcher) {
        // Another server may read markup otherwise: it is asked anew.
        known.watcher =
            new QDBusServiceWatcher(kNotifications, bus, QDBusServiceWatcher::WatchForOwnerChange, app);
        QObject::connect(known.watcher, &QDBusServiceWatcher::serviceOwnerChanged, app, [] {
            NotificationServer& k = server();
            k.markup.reset();
            k.asking = false;
            k.waiting.clear();  // asked of a server that is gone
            ++k.generation;
        });
    }
    if (known.asking) return;
    known.asking = true;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kNotifications, QStringLiteral("/org/freedesktop/Notifications"),
                                       kNotifications, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kNotificationTimeoutMs), app);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, app,
                     [generation = known.generation](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<QStringList> reply = *w;
                         w->deleteLater();
                         NotificationServer& k = server();
                         if (generation != k.generation) return;  // a server that is gone
                         k.asking = false;
                         std::vector<std::pair<QString, QString>> waiting;
                         waiting.swap(k.waiting);
                         // Without a server that answers there is none to tell.
                         if (reply.isError()) return;
                         k.markup = reply.value().contains(QStringLiteral("body-markup"));
                         QDBusConnection session = QDBusConnection::sessionBus();
                         for (const auto& [summary, body] : waiting)
                             sendNotification(session, summary, body, *k.markup);
                     });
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
