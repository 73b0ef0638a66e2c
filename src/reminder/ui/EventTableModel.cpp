#include "reminder/ui/EventTableModel.h"

#include "reminder/EventSchedule.h"
#include "ui/Look.h"

#include <QCoreApplication>

using namespace quorvel;

EventTableModel::EventTableModel(const EventList& events, QObject* parent)
    : QAbstractTableModel(parent), events_(events) {}

QString EventTableModel::timeCellText(const ReminderRow& row) const {
    return ui::listedCaption(timeColumnText(row), widest_);
}

void EventTableModel::showList() {
    beginResetModel();
    rows_ = static_cast<int>(events_.rowCount());
    endResetModel();
}

void EventTableModel::rowChanged(int position) { emit dataChanged(index(position, 0), index(position, 1)); }

void EventTableModel::rowAppended() {
    beginInsertRows(QModelIndex(), rows_, rows_);
    ++rows_;
    endInsertRows();
}

void EventTableModel::rowRemoved(int position) {
    beginRemoveRows(QModelIndex(), position, position);
    --rows_;
    endRemoveRows();
}

int EventTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int EventTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header is hidden; its names are the columns' for a screen reader.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QCoreApplication::translate("TForm7", "Time")
                        : QCoreApplication::translate("TForm7", "Note");
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ReminderRow& row = events_.at(static_cast<std::size_t>(index.row()));
    if (role == Qt::AccessibleTextRole) {
        // A blank cell is read by what it lacks rather than as nothing.
        if (index.column() == 0 &&
            QString::fromStdString(row.time).remove(QLatin1Char(':')).trimmed().isEmpty())
            return QCoreApplication::translate("TForm7", "No time");
        if (index.column() == 1 && row.event.empty()) return QCoreApplication::translate("TForm7", "No note");
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    // A long text is cut far past what the cell shows (laid out whole, a huge note holds
    // the window up for seconds); the list and the file keep it whole.
    return index.column() == 0 ? timeCellText(row) : ui::listedCaption(row.event, widest_);
}
