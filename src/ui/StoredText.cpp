/*
 * Decodes stored text for display, and decodes it again on return to tell whether the field was
 * changed.
 */
#include "ui/StoredText.h"

#include "common/Text.h"

namespace quorvel::ui {

QString shownText(std::string_view stored) { return QString::fromStdString(textAsUtf8(stored)); }

std::string storedText(const QString& field, const std::string& stored) {
    return field == shownText(stored) ? stored : field.toStdString();
}

}  // namespace quorvel::ui
