#pragma once
// A raised panel, its bevel painted in filled rows and columns: the same pixels as the
// style's shaded panel, without the line drawing that costs the splash its start-up.

#include <QFrame>

class QPainter;

namespace quorvel::ui {

class RaisedPanel : public QFrame {
public:
    RaisedPanel(QWidget* parent, const QRect& place, int lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bevel alone: light from the top left, shade at the bottom right.
void paintRaisedBevel(QPainter& p, const QRect& place, const QPalette& colours, int lineWidth);

}  // namespace quorvel::ui
