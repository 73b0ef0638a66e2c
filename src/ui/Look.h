#pragma once
// The one place for the look of Quorvel's windows: teal ground, white text, flat
// buttons with small pictures, no close box or system menu, never in a taskbar.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <optional>

#include <string>
#include <string_view>

class QFontMetrics;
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
void applyWindowLook(QWidget* window, int clientWidth, int clientHeight,
                     WindowBorder border = WindowBorder::Dialog);

enum class PictureSide { None, Left, Right };
// A flat button: "&" in the caption gives its accelerator. A click leaves the focus where
// it was; Tab reaches it (Space presses it), and a frame shows while the keyboard has put
// the focus there, so that the look is unchanged for the mouse.
QToolButton* flatButton(QWidget* parent, const QString& caption, const QRect& place,
                        const QIcon& picture = QIcon(), PictureSide side = PictureSide::Right,
                        int fontPixels = 11, bool bold = false);

// Draws the focus frame of a flat control that the keyboard has reached.
void paintFocusFrame(QWidget* control);
// A caption as its control shows it: "&" marks the access key, "&&" stands for "&".
QString withoutAccessKeys(const QString& caption);
// Whether a focus change came from the keyboard (Tab, Backtab, an access key), which
// shows the frame; a window losing and getting the activation back keeps the frame as
// it was (nothing when neither).
std::optional<bool> keyboardFocus(Qt::FocusReason reason);

// Tab moves through the widgets in this order.
void setTabOrder(std::initializer_list<QWidget*> widgets);

// A label with white plain text (never markup) at a place, sized to its text.
QLabel* label(QWidget* parent, const QString& text, const QPoint& at, int fontPixels = 11);

// The colour of a widget's own text (a label's, say).
void setTextColour(QWidget* widget, const QColor& colour);

// An entry field or list drawn black on white, whatever the window's colours.
void paintWhiteField(QWidget* field);

// Presses of these keys that reach the window do nothing there (Escape in a window that
// is left only through its own buttons).
void swallowKeys(QWidget* window, std::initializer_list<Qt::Key> keys);

// Moves a window to the middle of its screen's free area (the taskbar left out).
void centreOnScreen(QWidget* window);

// The taskbar-hiding step: Quorvel's windows are tool windows without a taskbar
// entry, so the step only lets pending events run.
void letPendingEventsRun();

// The largest pixel size, from the font's own down to minimum, at which text fits in
// width: found from the width at the font's size (a text's width follows its size), not
// by trying every size, each of which loads a font.
int fittingPixelSize(const QFont& font, const QString& text, int width, int minimum);

// The caption as shown: shortened with an ellipsis at the end when it would be wider
// than maxWidth, "&" access keys kept. Only the first few thousand bytes of a huge text
// are looked at. Decoded as shownText decodes it.
QString shownCaption(std::string_view caption, const QFontMetrics& metrics, int maxWidth);
// The caption as a list's row holds it, for a list that elides its rows when it paints
// them (only the rows in sight are laid out), never measured: whole up to maxWidth / 2
// bytes, else cut there (a UTF-8 character kept whole) with an ellipsis. Text that long
// is wider than maxWidth in any usual font, so the cut lies past what the row shows.
QString listedCaption(std::string_view caption, int maxWidth);

}  // namespace quorvel::ui
