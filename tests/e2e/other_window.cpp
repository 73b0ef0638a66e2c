// Another program's window for the end-to-end tests: a plain window that takes the
// focus when it opens, as a user's editor or browser would.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Another program"));
    window.setWindowTitle(QStringLiteral("Other window"));
    window.setAlignment(Qt::AlignCenter);
    window.setStyleSheet(QStringLiteral("background: #f0f0f0; font-size: 40px;"));
    window.resize(900, 700);
    window.show();
    return app.exec();
}
