/*
 * Draws one list of shapes in two ways: with QPainter at a chosen pixel size, or as SVG text. Both
 * walk the list from first to last, so later shapes cover earlier ones. Coordinates lie on a
 * 16-unit square: painting multiplies them by the pixel scale, while the SVG keeps them and leaves
 * scaling to its viewBox.
 */
#include "ui/AppIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

namespace quorvel::appicon {

namespace {

// A teal tile with a white launcher arrow over a yellow folder, each shape outlined
// in black one unit wide.
struct Shape {
    enum Kind { RoundedRect, Rect, Polygon } kind;
    std::vector<QPointF> points;  // a rectangle: its top-left corner and its size
    QColor fill;
};

const qreal kCornerRadius = 2;

// The tile starts half a unit in, so its one-unit outline just stays inside the square: 0.5 + 15 +
// 0.5 = 16.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all{
        {Shape::RoundedRect, {{0.5, 0.5}, {15, 15}}, QColor(0, 128, 128)},
        {Shape::Rect, {{3, 7}, {10, 6}}, QColor(255, 220, 0)},
        {Shape::Rect, {{3, 5.5}, {4, 1.5}}, QColor(255, 220, 0)},
        {Shape::Polygon,
         {{8, 1.5}, {12.5, 5.5}, {10, 5.5}, {10, 9}, {6, 9}, {6, 5.5}, {3.5, 5.5}},
         QColor(255, 255, 255)},
    };
    return all;
}

// QString::number ignores the locale, so the decimal mark is the point SVG needs; 'g' drops
// trailing zeros: 5.5 stays "5.5" and 15 gives "15".
QString number(qreal v) { return QString::number(v, 'g', 6); }

}  // namespace

void paint(QPainter& p, int side) {
    // Pixels per icon unit: a side of 48 gives 3, so the corner radius becomes 6 pixels and the
    // outline 3.
    const qreal u = side / 16.0;
    // Crisp at the smallest size, smooth above it.
    p.setRenderHint(QPainter::Antialiasing, side > 16);
    p.setPen(QPen(Qt::black, u));  // Qt's default joins: bevelled
    for (const Shape& s : shapes()) {
        p.setBrush(s.fill);
        if (s.kind == Shape::Polygon) {
            QPolygonF polygon;
            for (const QPointF& point : s.points) polygon << point * u;
            p.drawPolygon(polygon);
            continue;
        }
        const QRectF rect(s.points[0] * u, QSizeF(s.points[1].x(), s.points[1].y()) * u);
        if (s.kind == Shape::RoundedRect)
            p.drawRoundedRect(rect, kCornerRadius * u, kCornerRadius * u);
        else
            p.drawRect(rect);
    }
}

QImage image(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the shapes leave the corners uncovered, so it
    // must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, side);
    p.end();
    return image;
}

QByteArray svg() {
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
        "  <g stroke=\"#000000\" stroke-width=\"1\" stroke-linejoin=\"bevel\">\n");
    for (const Shape& s : shapes()) {
        const QString fill = s.fill.name();
        if (s.kind == Shape::Polygon) {
            QString points;
            for (const QPointF& point : s.points)
                points += (points.isEmpty() ? "" : " ") + number(point.x()) + "," + number(point.y());
            out += QStringLiteral("    <polygon points=\"%1\" fill=\"%2\"/>\n").arg(points, fill);
            continue;
        }
        // Stays empty for a plain rectangle, so %5 then adds nothing to the tag.
        QString corner;
        if (s.kind == Shape::RoundedRect)
            corner = QStringLiteral(" rx=\"%1\" ry=\"%1\"").arg(number(kCornerRadius));
        out += QStringLiteral("    <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5 fill=\"%6\"/>\n")
                   .arg(number(s.points[0].x()), number(s.points[0].y()), number(s.points[1].x()),
                        number(s.points[1].y()), corner, fill);
    }
    out += QStringLiteral("  </g>\n</svg>\n");
    return out.toUtf8();
}

}  // namespace quorvel::appicon
