#pragma once
// The working list as an item model: the aliases (lb1), each row's path under kPathRole;
// WorkingPathsModel shows the paths of the same rows (the main window's LBDirs). Rows
// are turned into text only when a view asks for them, so a long list costs no more to
// show than the rows on the screen. One column: a screen reader reads the aliases alone.

#include <QAbstractListModel>
#include <QIdentityProxyModel>

namespace quorvel {
class WorkingList;
}

class WorkingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    static constexpr int kPathRole = Qt::UserRole + 1;

    // Shows this list anew (nothing: no rows); it must outlive its showing.
    void showList(const quorvel::WorkingList* list);
    // After an edit of the list: from first on, removed rows gave way to inserted ones.
    // Rows both counts cover are told changed, the rest inserted or taken out there.
    void spliceRows(int first, int removed, int inserted);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // As QAbstractListModel's, without its two virtual calls: a view's layout asks for
    // the index of every row of the list.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override {
        return row >= 0 && row < rows_ && column == 0 && !parent.isValid() ? createIndex(row, column)
                                                                           : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // How wide an alias is shown at most before it is cut (the screen's width).
    void setWidestCaption(int pixels) { widest_ = pixels; }

private:
    const quorvel::WorkingList* list_ = nullptr;
    int rows_ = 0;  // what the views were told; the list may have moved on already
    int widest_ = 1024;
};

// The same rows, their paths shown: no rows of its own.
class WorkingPathsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
