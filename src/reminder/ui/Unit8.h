#pragma once
// The event editor: one note and, optionally, its time of day. The caller sets the
// captions and the fields, shows it modally and reads the fields on Accepted.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TimeMaskEdit;

// The most characters a note can have when typed.
inline constexpr int kNoteLength = 150;

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;         // above the note field
    QLineEdit* Edit1 = nullptr;       // the note, at most kNoteLength characters when typed
    QCheckBox* CheckBox1 = nullptr;   // the time box
    QLabel* Label2 = nullptr;         // "Remind me at : ", the time box's caption
    TimeMaskEdit* MaskEdit1 = nullptr;   // the time field, enabled while the box is ticked
    QToolButton* SpeedButton1 = nullptr;  // confirm: "&Add" or "&Save"
    QToolButton* SpeedButton2 = nullptr;  // "  &Cancel"

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckBox1Click(bool ticked);
    void Label2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm8* Form8;
