#pragma once
// The reminder pop-up: always on top, one message at a time, left with OK or with
// "&Snooze", which brings the event back after the span chosen.

#include "ui/FormSlot.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QToolButton;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);

    // Shows the message modally until OK (or a close request) ends the showing.
    void showReminder(const QString& message);

signals:
    // "&Snooze", with the span chosen, as the showing ends.
    void snoozeChosen(int minutes);

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FormDeactivate();

private:
    QLabel* Label1 = nullptr;             // the heading
    QLabel* Label2 = nullptr;             // the message, wrapped inside its area
    QToolButton* SpeedButton1 = nullptr;  // "  &OK"
    unsigned long long notice_ = 0;       // the desktop notification of the showing
    QToolButton* SpeedButton2 = nullptr;  // "&Snooze"
    QComboBox* ComboBox1 = nullptr;       // its span: 5, 10 or 30 minutes
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm9> Form9;
