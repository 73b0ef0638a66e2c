// Draws the splash's lines into the pictures the splash shows: run at build time,
// into the build tree's src/app/pictures.

#include "app/SplashText.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    // Made before the arguments are counted, because Qt takes its own options out of argc and
    // argv: "-platform offscreen FOLDER" still leaves argc at 2.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const auto& line : quorvel::splash::lines()) {
        // Each line is drawn twice, the second at double density under the @2x name that Qt uses
        // for such pictures.
        for (const auto& [ratio, suffix] : {std::pair{1.0, ""}, std::pair{2.0, "@2x"}}) {
            const QString name =
                QStringLiteral("%1%2.pgm").arg(QLatin1String(line.pictureName), QLatin1String(suffix));
            QSaveFile file(folder.filePath(name));
            // QSaveFile replaces the target only at commit, so a failure leaves an earlier picture
            // whole.
            if (!file.open(QIODevice::WriteOnly) || file.write(quorvel::splash::draw(line, ratio)) < 0 ||
                !file.commit()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
                return 1;
            }
        }
    }
    return 0;
}
