#pragma once
// The reminder list window: shows and edits the run's one live event list, which the
// due check reads too; loads it when it opens and saves it when it closes.

#include "reminder/EventList.h"
#include "ui/FormSlot.h"
#include "ui/WindowRecovery.h"

#include <QDialog>

#include <optional>
#include <tuple>
#include <utility>

class EventTableModel;
class QTableView;
class QToolButton;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    // The list lives as long as the window.
    explicit TForm7(quorvel::EventList& liveEvents, QWidget* parent = nullptr);

    // Replaces the live list from the settings file (on every opening) unless the file
    // is unchanged since the list was loaded from it.
    void loadEventList();
    quorvel::EventList& liveEvents() { return events_; }
    // The save of closing, without a box: the session is ending. False when it failed.
    bool saveAtEnd();

    // Removes the live list's recovery file: for edits the user chose to throw away (a
    // save removes it by itself).
    void forgetRecovery();

signals:
    // Every closing switches the tray icon on again.
    void trayIconWanted(bool on);
    // The save of closing failed and the user chose to close without saving: the edits
    // of this opening are gone (the live list is the stored one again).
    void editsDiscarded();

public slots:
    void FormShow();
    void FormActivate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void StringGrid1DblClick();
    void SpeedButton3Click();
    // Saves the list; when the file cannot be written, asks whether to close without
    // saving. False when the window stays open.
    bool FormClose();
    void FormDeactivate();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the live list in the grid anew, keeping the current row where it can.
    void showRows(int currentRow);
    void setCurrentRow(int row);
    int currentRow() const;
    // The time column as wide as its texts, the note column to the view's edge.
    void fitColumns();
    // After an edit: the live list into the recovery file.
    void keepForRecovery();

    QTableView* StringGrid1 = nullptr;    // column 0 the time text, column 1 the event
    EventTableModel* model_ = nullptr;    // the live list, for StringGrid1
    QToolButton* SpeedButton1 = nullptr;  // "    &Add  "
    QToolButton* SpeedButton2 = nullptr;  // "  &Delete"
    QToolButton* SpeedButton3 = nullptr;  // "&Close"

    // The grid's width hint for the time column, and what the grid looked at for it:
    // whether shown, the first row in view, the view's height.
    using TimeWidthKey = std::tuple<bool, int, int>;
    std::optional<std::pair<TimeWidthKey, int>> timeWidth_;
    bool fittedSinceShown_ = false;  // false until a showing has fitted the columns

    quorvel::EventList& events_;  // the live list
    quorvel::ui::WindowRecovery recovery_;
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm7> Form7;
