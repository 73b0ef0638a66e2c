/*
 * Replaces a run of list rows in place, reusing existing items where it can.
 */
#include "ui/ListRows.h"

#include <QListWidget>

namespace quorvel::ui {

void spliceRows(QListWidget* list, int first, int removed, const QStringList& inserted) {
    const auto count = static_cast<int>(inserted.size());
    for (int i = 0; i < count; ++i) {
        if (i < removed)
            list->item(first + i)->setText(inserted[i]);
        else
            list->insertItem(first + i, inserted[i]);
    }
    // Bottom up, so a removal does not shift the rows still to go; takeItem gives up ownership,
    // hence the delete.
    for (int row = first + removed - 1; row >= first + count; --row) delete list->takeItem(row);
}

}  // namespace quorvel::ui
