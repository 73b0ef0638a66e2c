#pragma once
// The two message boxes every window uses.

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace quorvel::ui {

inline const QString kAppTitle = QStringLiteral("Quorvel 1.0");

// The standard error box: caption "Quorvel 1.0", the failure's text with a full stop
// appended by the rule of errorBoxText, the stop icon and OK.
void showErrorBox(const std::string& failureText);
// The plain message: caption "Quorvel 1.0", the text, no picture, one "OK" button.
void showPlainMessage(const QString& text);

// A window's save failed: the failure's text over that window, asking whether to keep
// editing (the default, also Escape) or to close without saving. True for closing.
// Always a real box, also while a hook is set: the user has to answer it.
bool askCloseWithoutSaving(QWidget* window, const std::string& failureText);
inline const char* const kSaveFailedBoxName = "SaveFailedBox";

// Tests: when a hook is set, messages go to it instead of a modal box.
enum class MessageKind { Error, Plain };
using MessageHook = std::function<void(MessageKind kind, const QString& text)>;
void setMessageHook(MessageHook hook);

}  // namespace quorvel::ui
