#pragma once
// The working list as an item model: column 0 the aliases (lb1), column 1 the paths
// (the main window's LBDirs). Rows are turned into text only when a view asks for
// them, so a long list costs no more to show than the rows on the screen.

#include <QAbstractTableModel>

namespace quorvel {
class WorkingList;
}

class WorkingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows this list anew (nothing: no rows); it must outlive its showing.
    void showList(const quorvel::WorkingList* list);
    // After an edit of the list: from first on, removed rows gave way to inserted ones.
    // Rows both counts cover are told changed, the rest inserted or taken out there.
    void spliceRows(int first, int removed, int inserted);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // How wide an alias is shown at most before it is cut (the screen's width).
    void setWidestCaption(int pixels) { widest_ = pixels; }

private:
    const quorvel::WorkingList* list_ = nullptr;
    int rows_ = 0;  // what the views were told; the list may have moved on already
    int widest_ = 1024;
};
