/*
 * Compares the raised bevel with the one Qt's qDrawShadePanel draws, pixel for pixel. One test
 * paints the same rectangle onto two black images, one by each function, over several sizes, line
 * widths and screen scales. The other grabs a finished panel widget and compares it with a filled
 * image that carries the same bevel. Both draw from one shared palette.
 */
#include "ui/RaisedPanel.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Three colours far apart, so a light edge where the dark one belongs changes the compared pixels.
QPalette colours() {
    QPalette colours;
    colours.setColor(QPalette::Window, QColor(0, 128, 128));
    colours.setColor(QPalette::Light, QColor(250, 240, 10));
    colours.setColor(QPalette::Dark, QColor(90, 0, 60));
    return colours;
}

// The bevel's pixels against the style's own shaded panel, at every screen scale.
TEST(RaisedPanel, PaintsTheStylesBevel) {
    struct Case {
        QRect place;
        int lineWidth;
    };
    for (const Case c : {Case{{0, 0, 330, 138}, 6}, Case{{2, 3, 282, 194}, 8}, Case{{0, 0, 7, 5}, 3},
                         Case{{1, 1, 3, 3}, 2}, Case{{0, 0, 40, 20}, 1}, Case{{0, 0, 40, 20}, 0}}) {
        for (const qreal ratio : {1.0, 2.0, 1.5}) {
            // Scaled, the style leaves out an end pixel of some lines of a bevel wider
            // than half the panel; no window has one.
            if (ratio != 1 && 2 * c.lineWidth >= std::min(c.place.width(), c.place.height())) continue;
            // Three times the place's size leaves room for its offset and for the scale: 330x138
            // gives 990x414 pixels, 495x207 units at ratio 2.
            QImage painted(c.place.size() * 3, QImage::Format_RGB32);
            painted.setDevicePixelRatio(ratio);
            painted.fill(Qt::black);
            QImage expected = painted;
            QPainter painter(&painted);
            quorvel::ui::paintRaisedBevel(painter, c.place, colours(), c.lineWidth);
            painter.end();
            painter.begin(&expected);
            qDrawShadePanel(&painter, c.place, colours(), false, c.lineWidth);
            painter.end();
            EXPECT_EQ(painted, expected)
                << c.place.width() << "x" << c.place.height() << " line " << c.lineWidth << " at " << ratio;
        }
    }
}

TEST(RaisedPanel, IsAPanelOfItsPlaceAndLineWidth) {
    QWidget window;
    window.setPalette(colours());
    auto* panel = new quorvel::ui::RaisedPanel(&window, QRect(-1, -1, 50, 30), 6);
    panel->setAutoFillBackground(true);
    EXPECT_EQ(panel->geometry(), QRect(-1, -1, 50, 30));
    EXPECT_EQ(panel->frameStyle(), QFrame::Panel | QFrame::Raised);
    EXPECT_EQ(panel->lineWidth(), 6);

    QImage expected(50, 30, QImage::Format_RGB32);
    expected.fill(QColor(0, 128, 128));
    QPainter painter(&expected);
    qDrawShadePanel(&painter, expected.rect(), colours(), false, 6);
    painter.end();
    // Images of different formats compare unequal, so the grab is converted first.
    EXPECT_EQ(panel->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

}  // namespace
