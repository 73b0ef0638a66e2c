#pragma once
// The event editor's time field: five positions (an optional and a required hour digit,
// the locale's time separator, two required minute digits) on a QLineEdit input mask.
// Its text has blanks in the empty positions ("  :  " when empty, "1 :  " with only the
// first digit typed); no range is enforced. Leaving it for another control of its
// window with a required digit missing is refused with the framework's message and
// the focus stays; Escape brings back the text it had when it got the focus.

#include <QChar>
#include <QLineEdit>
#include <QString>

class TimeMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeMaskEdit(QWidget* parent, QChar separator);

    QChar separator() const { return separator_; }
    // Always five characters, blanks in empty positions.
    QString timeText() const;
    // Takes the digits of a text of that form position by position; an empty text
    // empties the field.
    void setTimeText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QChar separator_;
    QString textOnEntry_;
};
