#pragma once
// Stored texts (aliases, notes, paths) on screen and back. A text is shown decoded
// (UTF-8, else Windows-1252); one that comes back as it was shown keeps its bytes.

#include <QString>

#include <string>
#include <string_view>

namespace quorvel::ui {

QString shownText(std::string_view stored);
// What to store for a field's text that was filled with stored: stored itself when
// the user left it as shown, else the field's text in UTF-8.
std::string storedText(const QString& field, const std::string& stored);

}  // namespace quorvel::ui
