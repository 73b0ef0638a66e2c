// A drag source for the end-to-end tests, as a file manager is one: a press and a move
// in its window drag the URIs of its arguments to another program through the X
// server's drag-and-drop protocol. An argument starting with '/' is a local file.
//
// What the drop does is told on standard output, one line each: "action A" whenever
// the window under the pointer answers with another action, "ended A" when the drag
// is over (A: copy, move, link or ignore).
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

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
