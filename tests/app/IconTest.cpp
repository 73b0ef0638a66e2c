// The Windows icon resource and the installed icon files hold the icon the program
// paints, at every side.
#include "ui/Pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QTemporaryDir>

using namespace quorvel;

TEST(IconResource, HoldsThePaintedIconAtEverySide) {
    QImageReader reader(QStringLiteral(QUORVEL_ICON_FILE), "ico");
    QMap<int, QImage> stored;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        stored.insert(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }
    const QList<int> sides = {16, 24, 32, 48, 256};
    EXPECT_EQ(stored.keys(), sides);

    QMap<int, QImage> painted;
    for (int side : sides) {
        painted.insert(side, pictures::appIconAt(side).toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(stored.value(side), painted.value(side)) << "side " << side;
    }
    if (stored == painted) return;
    // The picture has changed: every side painted now is left in a folder of its own,
    // to build the resource from with
    //   convert icon-16.png icon-24.png icon-32.png icon-48.png icon-256.png quorvel.ico
    QTemporaryDir left(QDir::temp().filePath(QStringLiteral("quorvel-icon-XXXXXX")));
    left.setAutoRemove(false);
    for (int side : sides)
        EXPECT_TRUE(painted.value(side).save(left.filePath(QStringLiteral("icon-%1.png").arg(side))));
    ADD_FAILURE() << "the sides painted now are in " << left.path().toStdString();
}

#ifdef QUORVEL_ICON_DIR
TEST(InstalledIconFiles, HoldThePaintedIconAtEverySide) {
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file =
            QStringLiteral(QUORVEL_ICON_DIR "/hicolor/%1x%1/apps/org.example.Quorvel.png").arg(side);
        const QImage installed(file);
        ASSERT_EQ(installed.size(), QSize(side, side)) << file.toStdString();
        EXPECT_EQ(installed.convertToFormat(QImage::Format_ARGB32),
                  pictures::appIconAt(side).toImage().convertToFormat(QImage::Format_ARGB32))
            << "side " << side;
    }
}
#endif
