#pragma once
// The event editor: one note and, optionally, its time of day. askEvent prepares it,
// shows it modally and gives the row it was confirmed with.

#include "ui/FormSlot.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TimeMaskEdit;

// The most characters a note can have when typed.
inline constexpr int kNoteLength = 150;

namespace quorvel {
struct EventRequest;
struct ReminderRow;
struct EventSchedule;
}  // namespace quorvel

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    // The time text and the note on "&Add"/"&Save"; nothing on Cancel or a close request.
    std::optional<quorvel::ReminderRow> askEvent(const quorvel::EventRequest& request);

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckBox1Click(bool ticked);
    void Label2Click();
    void CheckBox2Click(bool ticked);
    void DayBoxClick(bool ticked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1 = nullptr;              // above the note field
    QLineEdit* Edit1 = nullptr;            // the note, at most kNoteLength characters when typed
    QCheckBox* CheckBox1 = nullptr;        // the time box
    QLabel* Label2 = nullptr;              // "Remind me at : ", the time box's caption
    TimeMaskEdit* MaskEdit1 = nullptr;     // the time field, enabled while the box is ticked
    QToolButton* SpeedButton1 = nullptr;   // confirm: "&Add" or "&Save"
    QToolButton* SpeedButton2 = nullptr;   // "  &Cancel"
    QCheckBox* CheckBox2 = nullptr;        // "&Once on": the event falls due on one date
    QDateEdit* DateEdit1 = nullptr;        // that date, enabled while the box is ticked
    std::array<QCheckBox*, 7> DayBoxes{};  // Monday to Sunday; none: every day
    bool settingSchedule_ = false;

    void showSchedule(const quorvel::EventSchedule& schedule);
    quorvel::EventSchedule shownSchedule() const;
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm8> Form8;
