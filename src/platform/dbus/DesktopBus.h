#pragma once
// The desktop session's message bus (freedesktop D-Bus). Where the system or the
// session has none, nothing is sent and the screen saver is not started this way.

#include <QString>

#include <functional>

class QObject;

namespace quorvel {

// A desktop notification, where the session has a notification server. Not waited for.
void notifyDesktop(const QString& summary, const QString& body);

// Asks the session's screen saver to start; `done` learns later, on the event loop,
// whether it did. Never called once `context` is gone.
void askSessionScreenSaver(QObject* context, std::function<void(bool started)> done);

}  // namespace quorvel
