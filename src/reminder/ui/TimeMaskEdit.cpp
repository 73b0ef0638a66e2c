#include "reminder/ui/TimeMaskEdit.h"

#include "common/FailureTexts.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr int kSeparatorAt = 2;
constexpr int kLength = 5;
const QChar kBlankShown = QLatin1Char('_');

}  // namespace

TimeMaskEdit::TimeMaskEdit(QWidget* parent, QChar separator) : QLineEdit(parent), separator_(separator) {
    // Qt's '0' is an optional digit and '9' a required one; the escaped separator is fixed.
    setInputMask(QStringLiteral("09\\") + separator_ + QStringLiteral("99;") + kBlankShown);
    setMaxLength(kLength);
}

QString TimeMaskEdit::timeText() const {
    QString text = displayText();
    text.replace(kBlankShown, QLatin1Char(' '));
    return text;
}

void TimeMaskEdit::setTimeText(const QString& text) {
    // Qt's own setText drops blanks and shifts what follows; placing each digit keeps
    // the positions.
    clear();
    for (int i = 0; i < text.size() && i < kLength; ++i) {
        if (i == kSeparatorAt || !text[i].isDigit()) continue;
        setCursorPosition(i);
        insert(QString(text[i]));
    }
    setCursorPosition(0);
    setModified(false);
    textOnEntry_ = timeText();
}

void TimeMaskEdit::focusInEvent(QFocusEvent* event) {
    if (!isModified()) textOnEntry_ = timeText();  // a refused entry keeps what Escape restores
    QLineEdit::focusInEvent(event);
}

void TimeMaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of this window is checked: a window that closes or
    // loses the activation takes nothing typed with it.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window() || !isEnabled() || !isVisible()) return;
    if (!isModified() || hasAcceptableInput()) return;
    QApplication::beep();
    setFocus(Qt::OtherFocusReason);
    quorvel::ui::showErrorBox(quorvel::invalidInputText());
    setFocus(Qt::OtherFocusReason);
}

void TimeMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        setTimeText(textOnEntry_);
        setModified(false);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
