#pragma once
// The services Qt provides alike on every system.

#include <QChar>
#include <string>

namespace quorvel {

// The time separator of the user's long time format (':' when the locale gives none).
QChar localeTimeSeparator();

// Hands an address (a "mailto:" or web address) to the desktop's default action.
// The result is not looked at.
void openAddress(const std::string& address);

}  // namespace quorvel
