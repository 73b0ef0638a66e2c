#pragma once
// The event list as an item model for StringGrid1: column 0 the time text, column 1
// the event. Cells are turned into text only when the grid paints them, so a long
// list opens as fast as a short one and an edit touches only its rows.

#include "reminder/EventList.h"

#include <QAbstractTableModel>
#include <QString>

class EventTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EventTableModel(const quorvel::EventList& events, QObject* parent = nullptr);

    // The time column's text of a row.
    QString timeCellText(const quorvel::ReminderRow& row) const;

    // The list was replaced as a whole.
    void showList();
    // After an edit of the list: the row at position changed.
    void rowChanged(int position);
    // A row was appended at the end (an event added when the last row was not empty).
    void rowAppended();
    // The row at position was taken out.
    void rowRemoved(int position);

    // How wide a cell's text is let to be at most before it is cut (the screen's width).
    void setWidestText(int pixels) { widest_ = pixels; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const quorvel::EventList& events_;
    int rows_ = 0;  // what the grid was told: nothing until the first showList()
    int widest_ = 1024;
};
