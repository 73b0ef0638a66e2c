#pragma once
// The program in the user's language: Quorvel's own translation for the locale, and Qt's
// (the folder picker, the message boxes' buttons) for the same language.

#include <QString>

namespace quorvel::ui {

// Installs the translators for the system's locale, before any window is made, and has
// the logic's texts (common/LocalText.h) translated through them. The language found,
// or an empty text when Quorvel has none for the locale and speaks its source texts.
QString installTranslations();

}  // namespace quorvel::ui
