#include "ui/Look.h"

#include "platform/WindowFrame.h"
#include "common/Text.h"
#include "ui/StoredText.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeySequence>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel::ui {

QString withoutAccessKeys(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size()) break;
        shown += caption[i];
    }
    return shown;
}

QColor teal() { return QColor(0, 128, 128); }

QFont fontPx(int pixelHeight, bool bold, bool italic, bool underline) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

namespace {

void paintTeal(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, teal());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Button, teal());
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// What the window manager makes of a window: a title bar without buttons, asked for
// each time the window is shown; and a minimise that a window manager performs anyway
// (some draw their buttons whatever a window asks for) undone at once, since the
// minimised window may be the only way back to the program.
class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* window, bool titleBar) : QObject(window), titleBar_(titleBar) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && titleBar_ && !event->spontaneous()) {
            // Sent before the window is mapped, when its native window exists.
            askForTitleBarOnly(QGuiApplication::platformName().toStdString(), window->winId());
        } else if (event->type() == QEvent::WindowStateChange && window->isMinimized()) {
            QTimer::singleShot(0, window, [window] {
                if (!window->isVisible() || !window->isMinimized()) return;
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->raise();
                window->activateWindow();
            });
        }
        return false;
    }

private:
    bool titleBar_;
};

}  // namespace

void applyWindowLook(QWidget* window, int clientWidth, int clientHeight, WindowBorder border) {
    // Tool windows get no taskbar entry; without the system-menu and close hints the
    // title bar carries no buttons, so each window is left through its own buttons.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint;
    if (border == WindowBorder::Dialog)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    window->setWindowFlags(flags);
    new FrameKeeper(window, border == WindowBorder::Dialog);
    paintTeal(window);
    window->setFixedSize(clientWidth, clientHeight);
}

namespace {

class FlatButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void focusInEvent(QFocusEvent* event) override {
        framed_ = keyboardFocus(event->reason()).value_or(framed_);
        QToolButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (keyboardFocus(event->reason())) framed_ = false;
        QToolButton::focusOutEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Styles draw their own focus cue, or none: the frame below is the one cue.
        option.state &= ~QStyle::State_HasFocus;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        painter.end();
        if (framed_ && hasFocus()) paintFocusFrame(this);
    }

private:
    bool framed_ = false;
};

// The caption as a screen reader says it: no access-key marks, no padding blanks.
QString spokenCaption(const QString& caption) { return withoutAccessKeys(caption).trimmed(); }

// A flat button on the accessibility bus. Its press clicks once the call has been
// answered: a click that opens a modal window would hold the answer until that window
// closed, and the screen reader with it.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(button()->text());
        if (kind == QAccessible::Accelerator) return accelerator();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        if (button()->isEnabled()) QTimer::singleShot(0, button(), &QAbstractButton::click);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && !accelerator().isEmpty()) return {accelerator()};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
    QString accelerator() const {
        return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    }
};

QAccessibleInterface* flatButtonAccessible(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<FlatButton*>(object)) return new FlatButtonAccessible(button);
    return nullptr;
}

}  // namespace

std::optional<bool> keyboardFocus(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return std::nullopt;
    default:
        return false;
    }
}

void paintFocusFrame(QWidget* control) {
    QPainter painter(control);
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(control->rect().adjusted(2, 2, -3, -3));
}

void setTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QToolButton* flatButton(QWidget* parent, const QString& caption, const QRect& place, const QIcon& picture,
                        PictureSide side, int fontPixels, bool bold) {
    static const bool accessible = (QAccessible::installFactory(flatButtonAccessible), true);
    (void)accessible;
    auto* button = new FlatButton(parent);
    button->setText(caption);  // "&" before a letter gives the Alt+letter shortcut
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(fontPx(fontPixels, bold));
    button->setGeometry(place);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(palette);
    if (picture.isNull() || side == PictureSide::None) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(picture);
        button->setIconSize(QSize(12, 12));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The style lays the picture out before the text; mirrored, it stands after it.
        button->setLayoutDirection(side == PictureSide::Right ? Qt::RightToLeft : Qt::LeftToRight);
    }
    return button;
}

QLabel* label(QWidget* parent, const QString& text, const QPoint& at, int fontPixels) {
    auto* lbl = new QLabel(text, parent);
    // Labels show aliases, paths and notes: never read as markup.
    lbl->setTextFormat(Qt::PlainText);
    lbl->setFont(fontPx(fontPixels));
    setTextColour(lbl, Qt::white);
    lbl->move(at);
    lbl->adjustSize();
    return lbl;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void paintWhiteField(QWidget* field) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

namespace {

class KeySwallower : public QObject {
public:
    KeySwallower(QWidget* window, std::vector<int> keys) : QObject(window), keys_(std::move(keys)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::KeyPress &&
            std::ranges::find(keys_, static_cast<QKeyEvent*>(event)->key()) != keys_.end()) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<int> keys_;
};

}  // namespace

void swallowKeys(QWidget* window, std::initializer_list<Qt::Key> keys) {
    window->installEventFilter(new KeySwallower(window, std::vector<int>(keys.begin(), keys.end())));
}

void centreOnScreen(QWidget* window) {
    if (QScreen* where = window->screen())
        window->move(where->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

void letPendingEventsRun() { QCoreApplication::processEvents(); }

int fittingPixelSize(const QFont& font, const QString& text, int width, int minimum) {
    const int size = font.pixelSize();
    const int wide = QFontMetrics(font).horizontalAdvance(text);
    if (wide <= width || size <= minimum) return size;
    int fitting = std::max(minimum, size * width / wide);
    // Hinting keeps widths from following the size exactly: one size less when needed.
    QFont smaller = font;
    smaller.setPixelSize(fitting);
    if (fitting > minimum && QFontMetrics(smaller).horizontalAdvance(text) > width) --fitting;
    return fitting;
}

namespace {

// The first bytes of a caption (fewer, to end on a whole UTF-8 character), decoded as
// the whole text is; cut tells whether bytes were left out.
QString headOf(std::string_view caption, std::size_t bytes, bool& cut) {
    std::size_t head = std::min(caption.size(), bytes);
    const bool utf8 = isValidUtf8(caption);
    while (utf8 && head < caption.size() && head > 0 &&
           (static_cast<unsigned char>(caption[head]) & 0xC0) == 0x80)
        --head;
    cut = head < caption.size();
    return utf8 ? QString::fromUtf8(caption.data(), static_cast<qsizetype>(head))
                : shownText(caption.substr(0, head));
}

}  // namespace

QString shownCaption(std::string_view caption, const QFontMetrics& metrics, int maxWidth) {
    // Wider than the limit it cannot be when every byte were the widest glyph.
    if (static_cast<long long>(caption.size()) * metrics.maxWidth() <= maxWidth) return shownText(caption);
    // Laying out a huge text costs seconds: a screen's width lies well within its head.
    bool cut = false;
    const QString text = headOf(caption, 4096, cut);
    QString shown = metrics.elidedText(text, Qt::ElideRight, maxWidth, Qt::TextShowMnemonic);
    if (cut && shown == text) shown += QChar(0x2026);
    return shown;
}

QString listedCaption(std::string_view caption, int maxWidth) {
    // Two pixels a byte: narrower than any usual glyph, and a character has a byte or more.
    const auto most = static_cast<std::size_t>(std::max(maxWidth, 2) / 2);
    bool cut = false;
    QString listed = headOf(caption, most, cut);
    if (cut) listed += QChar(0x2026);
    return listed;
}

}  // namespace quorvel::ui
