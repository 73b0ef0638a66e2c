#pragma once
// The desktop session's message bus (freedesktop D-Bus). Where the system or the
// session has none, nothing is sent and the screen saver is not started this way.

#include <QString>

#include <functional>

class QObject;

namespace quorvel {

// A desktop notification, where the session has a notification server. Not waited for.
// The body shows as the text it is: escaped for a server that reads markup in it (its
// capabilities are asked once per server). A server that does not answer is sent nothing.
// The key returned withdraws it again (0: nothing was sent).
using DesktopNotice = unsigned long long;
DesktopNotice notifyDesktop(const QString& summary, const QString& body);

// Takes the notification off the screen (and out of the server's list of those shown),
// also when the server has not yet told its number: then as soon as it does.
void withdrawDesktopNotice(DesktopNotice notice);

// Withdraws every notification still shown, waiting briefly for the server: for the
// run's end, after which nothing could be withdrawn any more.
void withdrawDesktopNotices();

// True when the session has a notification server, running or started on demand.
bool hasNotificationServer();

// Asks the session's screen saver to start; `done` learns later, on the event loop,
// whether it did. Never called once `context` is gone.
void askSessionScreenSaver(QObject* context, std::function<void(bool started)> done);

}  // namespace quorvel
