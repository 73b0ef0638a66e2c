// The smallest Qt tray program: an icon and a two-item menu. Only the yardstick that
// Quorvel's start-up cost and idle cost are compared with. With --splash it first shows
// a line of text for a moment, as a start-up splash does: the cost of drawing any text
// at all (loading the font configuration) is then in both.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    QMenu menu;
    menu.addAction("Hello");
    menu.addAction("Exit", &app, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip("Bare tray");
    tray.setContextMenu(&menu);
    QLabel splash("Starting...");
    if (argc > 1 && std::strcmp(argv[1], "--splash") == 0) {
        splash.show();
        QTimer::singleShot(300, &app, [&] {
            splash.hide();
            tray.show();
        });
    } else {
        tray.show();
    }
    return app.exec();
}
