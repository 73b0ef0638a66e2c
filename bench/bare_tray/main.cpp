// The smallest Qt tray program: an icon and a two-item menu. Only the yardstick that
// Quorvel's start-up cost and idle cost are compared with.

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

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
    tray.show();
    return app.exec();
}
