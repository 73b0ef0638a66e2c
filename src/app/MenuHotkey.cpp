/*
 * Reads one key combination from the settings file and registers it for the whole desktop. The use
 * given at construction picks the settings key, so each object serves one hotkey; take finds the
 * value, checks it and hands it to GlobalHotkey, whose pressed signal is passed on as this
 * object's own.
 */
#include "app/MenuHotkey.h"

#include "common/FailureTexts.h"
#include "common/IniFile.h"
#include "common/IniLines.h"
#include "platform/hotkey/GlobalHotkey.h"

#include <QKeySequence>

#include <exception>
#include <optional>

namespace quorvel {

MenuHotkey::MenuHotkey(QObject* parent, HotkeyUse use) : QObject(parent), use_(use) {}

// Defined here, where GlobalHotkey is a complete type, as the unique_ptr needs for deleting it.
MenuHotkey::~MenuHotkey() = default;

QString MenuHotkey::take(const SettingsFile& settings, std::optional<std::string_view> fileText) {
    const std::string_view key = use_ == HotkeyUse::Menu ? "Hotkey" : "FindHotkey";
    std::optional<std::string> named;
    // Returning false ends the walk, so the first matching key counts.
    const auto visit = [&](const IniDocument::KeyValue& kv) {
        if (!equalsIgnoreCase(kv.key, key)) return true;
        named = std::string(kv.value);
        return false;
    };
    // Walked over the text in hand, or the file block by block: a long launch list is
    // neither read again whole nor held twice for one key.
    if (fileText) {
        ini_lines::forEachKeyIn(*fileText, kHotkeySection, visit);
    } else {
        std::string buffer;
        const fs::ReadStatus status =
            ini_lines::forEachKeyInFile(settings.path(), buffer, kHotkeySection, visit);
        // The block-wise walk does not serve this encoding, so the file is read through
        // SettingsFile instead.
        if (status == fs::ReadStatus::OtherEncoding) {
            try {
                named = settings.read().scanValue(kHotkeySection, key);
            } catch (const std::exception&) {
                return {};  // a file that cannot be read is reported by the menu's reading
            }
        } else if (status != fs::ReadStatus::Ok) {
            named.reset();  // what was visited before the failure is void
        }
    }
    const QString text = named ? QString::fromStdString(*named).trimmed() : QString();
    if (text.isEmpty()) return {};
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Messages show the normal spelling, "Ctrl+Alt+Q" for "ctrl+alt+q", or the file's own text
    // when nothing was parsed.
    const std::string shown =
        (keys.isEmpty() ? text : keys.toString(QKeySequence::PortableText)).toStdString();
    // Exactly one combination is accepted: "Ctrl+K, Ctrl+C" counts two. An empty sequence counts
    // zero and stops before keys[0] is read.
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return QString::fromStdString(hotkeyProblemText(text.toStdString(), HotkeyProblem::Unknown, use_));
    // Made at the first usable key and kept, so that a later take does not connect the signal
    // twice.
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
    // Leaves the switch for the same message that an unreadable combination gets above.
    case GlobalHotkey::Outcome::Unknown:
        break;
    }
    return QString::fromStdString(hotkeyProblemText(text.toStdString(), HotkeyProblem::Unknown, use_));
}

}  // namespace quorvel
