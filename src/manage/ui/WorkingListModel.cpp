/*
 * Feeds views from a working list it only points to. showList takes the list and its row count;
 * after an edit, spliceRows tells the views which rows changed, and data then builds text for the
 * one row asked about. The paths model answers for the same rows by turning a display request into
 * a path request.
 */
#include "manage/ui/WorkingListModel.h"

#include "manage/WorkingList.h"
#include "ui/Look.h"
#include "ui/StoredText.h"

#include <QSize>

#include <algorithm>

void WorkingListModel::showList(const quorvel::WorkingList* list) {
    beginResetModel();
    list_ = list;
    rows_ = list ? static_cast<int>(list->size()) : 0;
    endResetModel();
}

void WorkingListModel::spliceRows(int first, int removed, int inserted) {
    // Rows 2 to 4 replaced by one row (first 2, removed 3, inserted 1): row 2 is told changed,
    // rows 3 to 4 are taken out, rows_ falls by 2.
    const int common = std::min(removed, inserted);
    if (common > 0) emit dataChanged(index(first, 0), index(first + common - 1, 0));
    if (removed > common) {
        beginRemoveRows(QModelIndex(), first + common, first + removed - 1);
        rows_ -= removed - common;
        endRemoveRows();
    } else if (inserted > common) {
        beginInsertRows(QModelIndex(), first + common, first + inserted - 1);
        rows_ += inserted - common;
        endInsertRows();
    }
}

int WorkingListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant WorkingListModel::data(const QModelIndex& index, int role) const {
    if (!list_ || !index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // rows_ can lag behind an edit already made, so the list's own size guards the access.
    if (row >= list_->size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        // An alias wider than the screen is shown shortened; the list keeps it whole.
        return quorvel::ui::listedCaption(list_->aliases()[row], widest_);
    case kPathRole:
        return quorvel::ui::shownText(list_->paths()[row]);
    case Qt::SizeHintRole:
        // Rows of one height, measured once.
        return QSize(0, 16);
    default:
        return {};
    }
}

QVariant WorkingPathsModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole) return QIdentityProxyModel::data(index, WorkingListModel::kPathRole);
    return QIdentityProxyModel::data(index, role);
}
