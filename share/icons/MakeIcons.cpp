// Writes the application's icon as installed: the SVG and a PNG at every size, in the
// layout of the hicolor icon theme under the folder given.

#include "ui/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QString name = QStringLiteral("org.example.Quorvel");
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = root.mkpath(QStringLiteral("hicolor/scalable/apps"));
    QFile svg(root.filePath(QStringLiteral("hicolor/scalable/apps/%1.svg").arg(name)));
    ok =
        ok && svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(quorvel::appicon::svg()) >= 0;
    svg.close();
    for (int side : quorvel::appicon::kSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        ok = ok && root.mkpath(folder) &&
             quorvel::appicon::image(side).save(root.filePath(folder + "/" + name + ".png"), "PNG");
    }
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the icons under %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
