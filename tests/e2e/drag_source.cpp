// A drag source for the end-to-end tests, as a file manager is one: a press and a move
// in its window drag the URIs of its arguments to another program through the X
// server's drag-and-drop protocol. An argument starting with '/' is a local file.
//
// What the drop does is told on standard output, one line each: "action A" whenever
// the window under the pointer answers with another action, "ended A" when the drag
// is over here, and "finished A" when the program that took the drop says it is done
// with it, which is when a file manager would remove what was moved (A: copy, move,
// link or ignore).
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const char* actionName(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

void say(const char* what, Qt::DropAction action) {
    std::printf("%s %s\n", what, actionName(action));
    std::fflush(stdout);
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

// The target's end of the drop, which Qt's drag keeps to itself.
class FinishedWatch : public QAbstractNativeEventFilter {
public:
    explicit FinishedWatch(xcb_connection_t* connection) : finished_(atom(connection, "XdndFinished")) {
        for (auto [name, action] : {std::pair{"XdndActionCopy", Qt::CopyAction},
                                    {"XdndActionMove", Qt::MoveAction},
                                    {"XdndActionLink", Qt::LinkAction}})
            actions_[atom(connection, name)] = action;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != finished_) return false;
        const bool accepted = client->data.data32[1] & 1;
        const auto action = actions_.find(client->data.data32[2]);
        say("finished", accepted && action != actions_.end() ? action->second : Qt::IgnoreAction);
        return false;  // Qt's drag ends its part too
    }

private:
    xcb_atom_t finished_;
    std::map<xcb_atom_t, Qt::DropAction> actions_;
};

class Source : public QLabel {
public:
    explicit Source(QByteArray uris) : QLabel(QStringLiteral("Drag me")), uris_(std::move(uris)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || pressedAt_.isNull() ||
            (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        pressedAt_ = QPoint();
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), uris_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) { say("action", action); });
        // A file manager offers every action and proposes a move within one disk.
        say("ended", drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction));
    }

private:
    QByteArray uris_;
    QPoint pressedAt_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "drag_source: needs an X display\n");
        return 2;
    }
    FinishedWatch finished(x11->connection());
    app.installNativeEventFilter(&finished);
    QByteArray uris;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QUrl url = arg.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(arg) : QUrl(arg);
        uris += url.toEncoded() + "\r\n";  // the list's lines end in CR LF
    }
    Source window(uris);
    window.setWindowTitle(QStringLiteral("Drag source"));
    window.setAlignment(Qt::AlignCenter);
    window.setStyleSheet(QStringLiteral("background: #f0e0a0; font-size: 20px;"));
    window.setGeometry(20, 60, 240, 160);
    window.show();
    return app.exec();
}
