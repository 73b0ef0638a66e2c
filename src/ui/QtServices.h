#pragma once
// The services Qt provides alike on every system.

#include "platform/Platform.h"

#include <QChar>
#include <QString>

#include <functional>
#include <string>

class QObject;

namespace quorvel {

// The time separator of the user's long time format: the one character between its
// hours and minutes, never a letter, a digit or a blank (':' when there is none such).
QChar localeTimeSeparator();
// The same for a Qt time format.
QChar timeSeparatorIn(const QString& format);

// Hands an address (a "mailto:" or web address) to the desktop's default action.
// The result is not looked at.
void openAddress(const std::string& address);

// Carries out what starting the screen saver left to the caller: the session's screen
// saver first where asked, else the command, watched without blocking the event loop.
// `tell` gets the message for the user when nothing started (never once `context` is gone).
void carryOutScreenSaverStart(const ScreenSaverStart& start, QObject* context,
                              std::function<void(const QString&)> tell);

}  // namespace quorvel
