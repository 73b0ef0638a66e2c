#include "platform/dbus/DesktopBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// A service that never answers must not hold the screen saver back for long.
constexpr int kScreenSaverTimeoutMs = 3000;
// Nor the notification server the pop-up.
constexpr int kNotificationTimeoutMs = 3000;

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

struct Waiting {
    DesktopNotice notice;
    QString summary;
    QString body;
};

// A notification sent, until it is withdrawn.
struct Sent {
    uint id = 0;  // the server's number for it, once the server has answered
    bool withdrawn = false;
    std::optional<QDBusPendingCall> answer;  // until the server answers
};

// What the session's notification server has told of itself; asked once per server.
struct NotificationServer {
    std::optional<bool> markup;  // it reads the body as markup
    bool asking = false;
    int generation = 0;  // counts the servers that took the name
    std::vector<Waiting> waiting;
    QDBusServiceWatcher* watcher = nullptr;
    DesktopNotice lastNotice = 0;
    std::unordered_map<DesktopNotice, Sent> sent;
    std::vector<QDBusPendingCall> closing;  // withdrawals not yet answered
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

const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications, method);
}

QDBusMessage closeCall(uint id) {
    QDBusMessage call = notificationsCall(QStringLiteral("CloseNotification"));
    call << id;
    return call;
}

void sendClose(uint id) {
    NotificationServer& known = server();
    std::erase_if(known.closing, [](const QDBusPendingCall& call) { return call.isFinished(); });
    known.closing.push_back(QDBusConnection::sessionBus().asyncCall(closeCall(id), kNotificationTimeoutMs));
}

void sendNotification(QDBusConnection& bus, const Waiting& what, bool markup) {
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    call << QStringLiteral("Quorvel") << 0u << QString() << what.summary
         << (markup ? markupEscaped(what.body) : what.body) << QStringList() << QVariantMap() << -1;
    const QDBusPendingCall answer = bus.asyncCall(call, kNotificationTimeoutMs);
    NotificationServer& known = server();
    known.sent[what.notice].answer = answer;
    auto* watcher = new QDBusPendingCallWatcher(answer, known.watcher);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, known.watcher,
                     [notice = what.notice](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<uint> reply = *w;
                         w->deleteLater();
                         NotificationServer& k = server();
                         const auto it = k.sent.find(notice);
                         if (it == k.sent.end()) return;  // a server that is gone
                         if (reply.isError()) {
                             k.sent.erase(it);
                             return;
                         }
                         it->second.id = reply.value();
                         it->second.answer.reset();
                         if (!it->second.withdrawn) return;
                         sendClose(it->second.id);
                         k.sent.erase(it);
                     });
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

DesktopNotice notifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QCoreApplication* app = QCoreApplication::instance();
    if (!bus.isConnected() || !app) return 0;
    NotificationServer& known = server();
    const Waiting what{++known.lastNotice, summary, body};
    if (!known.watcher) {
        // Another server may read markup otherwise: it is asked anew.
        known.watcher =
            new QDBusServiceWatcher(kNotifications, bus, QDBusServiceWatcher::WatchForOwnerChange, app);
        QObject::connect(known.watcher, &QDBusServiceWatcher::serviceOwnerChanged, app, [] {
            NotificationServer& k = server();
            k.markup.reset();
            k.asking = false;
            k.waiting.clear();  // asked of a server that is gone
            k.sent.clear();     // its numbers mean nothing to the next one
            ++k.generation;
        });
    }
    if (known.markup) {
        sendNotification(bus, what, *known.markup);
        return what.notice;
    }
    known.waiting.push_back(what);
    if (known.asking) return what.notice;
    known.asking = true;
    const QDBusMessage ask = notificationsCall(QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kNotificationTimeoutMs), app);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, app,
                     [generation = known.generation](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<QStringList> reply = *w;
                         w->deleteLater();
                         NotificationServer& k = server();
                         if (generation != k.generation) return;  // a server that is gone
                         k.asking = false;
                         std::vector<Waiting> waiting;
                         waiting.swap(k.waiting);
                         // Without a server that answers there is none to tell.
                         if (reply.isError()) return;
                         k.markup = reply.value().contains(QStringLiteral("body-markup"));
                         QDBusConnection session = QDBusConnection::sessionBus();
                         for (const Waiting& what : waiting) sendNotification(session, what, *k.markup);
                     });
    return what.notice;
}

void withdrawDesktopNotice(DesktopNotice notice) {
    NotificationServer& known = server();
    std::erase_if(known.waiting, [notice](const Waiting& w) { return w.notice == notice; });
    const auto it = known.sent.find(notice);
    if (it == known.sent.end()) return;
    if (it->second.id == 0) {
        it->second.withdrawn = true;  // closed when the server tells its number
        return;
    }
    sendClose(it->second.id);
    known.sent.erase(it);
}

void withdrawDesktopNotices() {
    NotificationServer& known = server();
    known.waiting.clear();
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (auto& [notice, sent] : known.sent) {
        if (sent.id == 0) {
            if (!sent.answer) continue;
            // Sent but not yet answered: its number is waited for, within the call's bound.
            sent.answer->waitForFinished();
            const QDBusPendingReply<uint> reply = *sent.answer;
            if (reply.isError() || !reply.isValid()) continue;
            sent.id = reply.value();
        }
        // Waited for: the run ends next, and a message only queued would go with it.
        bus.call(closeCall(sent.id), QDBus::Block, kNotificationTimeoutMs);
    }
    known.sent.clear();
    // And the withdrawals already sent, which the run's end would otherwise cut off.
    for (QDBusPendingCall& call : known.closing) call.waitForFinished();
    known.closing.clear();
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
