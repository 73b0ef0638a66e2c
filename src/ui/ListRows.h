#pragma once
// Edits of a long list box that touch only the rows they change.

#include <QStringList>

class QListWidget;

namespace quorvel::ui {

// From first on, removed rows give way to inserted ones: rows both counts cover get the
// new text, the rest are inserted or taken out there.
void spliceRows(QListWidget* list, int first, int removed, const QStringList& inserted);

}  // namespace quorvel::ui
