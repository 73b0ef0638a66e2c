#include "app/SplashText.h"

#include "ui/Look.h"

#include <QImage>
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

QImage draw(const Line& line, qreal pixelRatio) {
    QLabel label(line.text);
    label.setFont(ui::fontPx(line.pixelHeight, line.bold, line.italic));
    ui::setTextColour(&label, Qt::white);
    if (line.size.isEmpty())
        label.adjustSize();
    else
        label.resize(line.size);
    QImage picture(label.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    // The text alone: the ground is the splash's own.
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    picture.setText(QStringLiteral("Text"), line.text);
    return picture;
}

namespace {

QPixmap loaded(const Line& line, const char* suffix, qreal pixelRatio) {
    QPixmap picture(
        QStringLiteral(":/splash/%1%2.png").arg(QLatin1String(line.pictureName), QLatin1String(suffix)));
    picture.setDevicePixelRatio(pixelRatio);
    return picture;
}

}  // namespace

PictureLabel::PictureLabel(const Line& line, QWidget* parent)
    : QLabel(line.text, parent), normal_(loaded(line, "", 1)), sharp_(loaded(line, "@2x", 2)) {
    setObjectName(QLatin1String(line.objectName));
    move(line.at);
    resize(line.size.isEmpty() ? normal_.size() : line.size);
}

QString PictureLabel::pictureText() const { return normal_.toImage().text(QStringLiteral("Text")); }

void PictureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), devicePixelRatioF() > 1 ? sharp_ : normal_);
}

}  // namespace quorvel::splash
