#include "ui/RaisedPanel.h"

#include <QPainter>

#include <algorithm>

namespace quorvel::ui {

namespace {

// A one-pixel row or column from one end to the other, both ends included, as a pen
// one pixel wide draws it.
void span(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour) {
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
               colour);
}

}  // namespace

RaisedPanel::RaisedPanel(QWidget* parent, const QRect& place, int lineWidth) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(lineWidth);
    setGeometry(place);
}

void RaisedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRaisedBevel(p, frameRect(), palette(), lineWidth());
}

void paintRaisedBevel(QPainter& p, const QRect& place, const QPalette& colours, int lineWidth) {
    int x = place.x(), y = place.y(), w = place.width(), h = place.height(), lw = lineWidth;
    if (w <= 0 || h <= 0) return;
    p.save();
    // On a scaled screen in the screen's pixels, as the style does: a finer bevel.
    if (const qreal ratio = p.device()->devicePixelRatio(); ratio != 1) {
        p.scale(1 / ratio, 1 / ratio);
        x = qRound(ratio * x);
        y = qRound(ratio * y);
        w = static_cast<int>(ratio * w);
        h = static_cast<int>(ratio * h);
        lw = qRound(ratio * lw);
    }
    const QColor light = colours.light().color();
    const QColor shade = colours.dark().color();
    // Each row and column one pixel shorter than the one outside it.
    for (int i = 0; i < lw; ++i) {
        span(p, x, y + i, x + w - 2 - i, y + i, light);
        span(p, x + i, y + h - 2, x + i, y + lw - i, light);
    }
    // The shade over the light where they meet.
    for (int i = 0; i < lw; ++i) {
        span(p, x + i, y + h - 1 - i, x + w - 1, y + h - 1 - i, shade);
        span(p, x + w - 1 - i, y + i, x + w - 1 - i, y + h - lw - 1, shade);
    }
    p.restore();
}

}  // namespace quorvel::ui
