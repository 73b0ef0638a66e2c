#include "app/MenuHotkey.h"

#include "common/FailureTexts.h"
#include "common/IniFile.h"
#include "platform/hotkey/GlobalHotkey.h"

#include <QKeySequence>

#include <exception>
#include <optional>

namespace quorvel {

MenuHotkey::MenuHotkey(QObject* parent, HotkeyUse use) : QObject(parent), use_(use) {}

MenuHotkey::~MenuHotkey() = default;

QString MenuHotkey::take(const SettingsFile& settings) {
    std::optional<std::string> named;
    try {
        named = settings.read().scanValue("Options", use_ == HotkeyUse::Menu ? "Hotkey" : "FindHotkey");
    } catch (const std::exception&) {
        return {};  // a file that cannot be read is reported by the menu's reading
    }
    const QString text = named ? QString::fromStdString(*named).trimmed() : QString();
    if (text.isEmpty()) return {};
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    const std::string shown =
        (keys.isEmpty() ? text : keys.toString(QKeySequence::PortableText)).toStdString();
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return QString::fromStdString(hotkeyProblemText(text.toStdString(), HotkeyProblem::Unknown, use_));
    if (!hotkey_) {
        hotkey_ = GlobalHotkey::make();
        connect(hotkey_.get(), &GlobalHotkey::pressed, this, &MenuHotkey::pressed);
    }
    switch (hotkey_->take(keys)) {
    case GlobalHotkey::Outcome::Taken:
        return {};
    case GlobalHotkey::Outcome::HeldByOther:
        return QString::fromStdString(hotkeyProblemText(shown, HotkeyProblem::HeldByOther, use_));
    case GlobalHotkey::Outcome::NotHere:
        return QString::fromStdString(hotkeyProblemText(shown, HotkeyProblem::NotHere, use_));
    case GlobalHotkey::Outcome::Unknown:
        break;
    }
    return QString::fromStdString(hotkeyProblemText(text.toStdString(), HotkeyProblem::Unknown, use_));
}

}  // namespace quorvel
