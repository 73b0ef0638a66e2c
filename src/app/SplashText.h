#pragma once
// The splash's two lines of text, shown as pictures drawn beforehand: the splash is on
// the screen before the tray icon, and laying out live text would first load the whole
// font database, which costs more than the rest of the start-up.
// The build draws the pictures (quorvel_draw_splash_text) from the texts here.

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace quorvel::splash {

struct Line {
    const char* objectName;
    QString text;
    QPoint at;
    QSize size;  // empty: as wide and high as the text
    int pixelHeight;
    bool bold;
    bool italic;
    const char* pictureName;  // in the resources, without ".pgm"
};

const std::vector<Line>& lines();

// The line drawn with the desktop's font, white on nothing, at a pixel ratio: a grey
// map of how much white each pixel takes (PGM, one byte a pixel, which needs no image
// decoder to read), carrying its text in a "# Text: " comment to tell an outdated picture.
QByteArray draw(const Line& line, qreal pixelRatio);

// What such a picture says; an empty size when the bytes are no such picture.
struct Picture {
    QSize size;
    QString text;
    qsizetype pixelsAt = 0;
};
Picture readPicture(const QByteArray& bytes);

// A label that holds its line's text (for whoever reads it) and shows the line's
// picture instead of laying the text out.
class PictureLabel : public QLabel {
public:
    PictureLabel(const Line& line, QWidget* parent);

    // The text the shown picture was drawn from.
    QString pictureText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const char* name_;
    Picture picture_;  // at pixel ratio 1
    QImage shown_;     // the picture painted last, at its pixel ratio
};

}  // namespace quorvel::splash
