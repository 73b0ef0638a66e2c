#pragma once
// The splash's two lines of text, shown as pictures drawn beforehand: the splash is on
// the screen before the tray icon, and laying out live text would first load the whole
// font database, which costs more than the rest of the start-up.
// scripts/draw-splash-text draws the pictures again after a change here.

#include <QLabel>
#include <QPixmap>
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
    const char* pictureName;  // in the resources, without ".png"
};

const std::vector<Line>& lines();

// The line drawn with the desktop's font into a transparent picture at a pixel ratio;
// the picture carries its text as "Text" (used to tell an outdated picture).
QImage draw(const Line& line, qreal pixelRatio);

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
    QPixmap normal_;  // pixel ratio 1
    QPixmap sharp_;   // pixel ratio 2
};

}  // namespace quorvel::splash
