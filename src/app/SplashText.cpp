/*
 * Turns the splash's texts into grey maps and shows such maps again. draw() lays a line out in a
 * real label and keeps each pixel's alpha behind a short header, which readPicture() checks to
 * find where the pixels begin. PictureLabel reads the picture for ratio 1 when it is made, for its
 * text and, if the line gives none, its size; painting builds the white image and keeps it until
 * the ratio calls for the other picture.
 */
#include "app/SplashText.h"

#include "ui/Look.h"

#include <QImage>
#include <QResource>
#include <QPainter>
#include <QPaintEvent>

namespace quorvel::splash {

const std::vector<Line>& lines() {
    static const std::vector<Line> all = {
        {"Label1", QStringLiteral("    Quorvel 1.0"), {16, 15}, {297, 25}, 19, false, false, "splash-title"},
        {"Label2",
         QStringLiteral("Retrieving directories, Please wait  ..."),
         {24, 54},
         {},
         13,
         true,
         true,
         "splash-note"},
    };
    return all;
}

QByteArray draw(const Line& line, qreal pixelRatio) {
    QLabel label(line.text);
    label.setFont(ui::fontPx(line.pixelHeight, line.bold, line.italic));
    ui::setTextColour(&label, Qt::white);
    if (line.size.isEmpty())
        label.adjustSize();
    else
        label.resize(line.size);
    QImage drawn(label.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(pixelRatio);
    drawn.fill(Qt::transparent);
    // The text alone: the ground is the splash's own.
    label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // The text must hold no line break: readPicture() ends the comment at the first one.
    QByteArray bytes = "P5\n# Text: " + line.text.toUtf8() + "\n" + QByteArray::number(drawn.width()) + " " +
                       QByteArray::number(drawn.height()) + "\n255\n";
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) bytes += static_cast<char>(qAlpha(drawn.pixel(x, y)));
    return bytes;
}

Picture readPicture(const QByteArray& bytes) {
    Picture picture;
    QList<QByteArray> fields;  // magic, width, height, maximum
    qsizetype at = 0;
    // Stops after the line that brings the fourth field, so pixel bytes are not searched for line
    // breaks.
    while (fields.size() < 4 && at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) return {};
        const QByteArray line = bytes.mid(at, end - at);
        at = end + 1;
        if (line.startsWith("# Text: "))
            picture.text = QString::fromUtf8(line.mid(8));
        else if (!line.startsWith('#'))
            fields += line.split(' ');
    }
    bool wide = false, high = false;
    const int width = fields.size() == 4 ? fields[1].toInt(&wide) : 0;
    const int height = fields.size() == 4 ? fields[2].toInt(&high) : 0;
    // The pixels must fill the rest exactly: a 297 by 25 picture needs 7425 bytes. The product is
    // taken as qsizetype, as two large ints could overflow.
    if (fields.size() != 4 || fields[0] != "P5" || fields[3] != "255" || !wide || !high || width <= 0 ||
        height <= 0 || bytes.size() - at != static_cast<qsizetype>(width) * height)
        return {};
    picture.size = QSize(width, height);
    picture.pixelsAt = at;
    return picture;
}

namespace {

// A missing resource gives empty bytes, which readPicture() answers with an empty picture.
QByteArray stored(const char* name, const char* suffix) {
    const QResource resource(
        QStringLiteral(":/splash/%1%2.pgm").arg(QLatin1String(name), QLatin1String(suffix)));
    return resource.uncompressedData();
}

}  // namespace

// Keeps the pointer to the picture's name, not a copy, so the name must outlive the label. It is
// declared before picture_, whose reading uses it.
PictureLabel::PictureLabel(const Line& line, QWidget* parent)
    : QLabel(line.text, parent), name_(line.pictureName), picture_(readPicture(stored(name_, ""))) {
    setObjectName(QLatin1String(line.objectName));
    move(line.at);
    resize(line.size.isEmpty() ? picture_.size : line.size);
}

QString PictureLabel::pictureText() const { return picture_.text; }

void PictureLabel::paintEvent(QPaintEvent*) {
    // Only the picture for the screen's pixel ratio is read, when it is first shown.
    const qreal ratio = devicePixelRatioF() > 1 ? 2 : 1;
    // Every ratio above 1 takes the "@2x" picture: at 1.5 a label of 297 by 25 scales down one of
    // 594 by 50.
    if (shown_.isNull() || shown_.devicePixelRatio() != ratio) {
        const QByteArray bytes = stored(name_, ratio > 1 ? "@2x" : "");
        const Picture picture = readPicture(bytes);
        if (picture.size.isEmpty()) return;
        shown_ = QImage(picture.size, QImage::Format_ARGB32_Premultiplied);
        const auto* alpha = reinterpret_cast<const uchar*>(bytes.constData() + picture.pixelsAt);
        for (int y = 0; y < picture.size.height(); ++y) {
            // White in premultiplied form has each colour equal to its alpha.
            auto* row = reinterpret_cast<QRgb*>(shown_.scanLine(y));
            for (int x = 0; x < picture.size.width(); ++x, ++alpha)
                row[x] = qRgba(*alpha, *alpha, *alpha, *alpha);
        }
        shown_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), shown_);
}

}  // namespace quorvel::splash
