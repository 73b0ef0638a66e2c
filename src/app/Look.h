#pragma once
// The one place for the look of Quorvel's windows: teal ground, white text, flat
// buttons with small pictures, no close box or system menu, never in a taskbar.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

class QWidget;
class QToolButton;
class QLabel;

namespace quorvel::ui {

QColor teal();  // red 0, green 128, blue 128

// The desktop's sans-serif font at a character height in pixels.
QFont fontPx(int pixelHeight, bool bold = false, bool italic = false, bool underline = false);

enum class WindowBorder { Dialog, None };
// Teal ground, white text, a tool window without close box or system menu, client
// area of the given size.
void applyWindowLook(QWidget* window, int clientWidth, int clientHeight, WindowBorder border = WindowBorder::Dialog);

enum class PictureSide { None, Left, Right };
// A flat button that never takes the focus; "&" in the caption gives its accelerator.
QToolButton* flatButton(QWidget* parent, const QString& caption, const QRect& place,
                        const QIcon& picture = QIcon(), PictureSide side = PictureSide::Right,
                        int fontPixels = 11, bool bold = false);

// A label with white (or the given) text at a place, transparent unless a ground is given.
QLabel* label(QWidget* parent, const QString& text, const QPoint& at, int fontPixels = 11);

// The taskbar-hiding step: Quorvel's windows are tool windows without a taskbar
// entry, so the step only lets pending events run.
void hideTaskbarButton();

}  // namespace quorvel::ui
