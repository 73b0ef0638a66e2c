#pragma once
// A key combination that works from anywhere: Hotkey= in the [Options] section of the
// settings file pops the tray menu up at the pointer, FindHotkey= opens the quick find;
// none when the key is missing.

#include <QObject>
#include <QString>

#include "common/FailureTexts.h"

#include <memory>
#include <optional>
#include <string_view>

namespace quorvel {

class GlobalHotkey;
class SettingsFile;

// The settings file's section of the keys for the whole desktop.
inline constexpr std::string_view kHotkeySection = "Options";

class MenuHotkey : public QObject {
    Q_OBJECT
public:
    explicit MenuHotkey(QObject* parent, quorvel::HotkeyUse use = quorvel::HotkeyUse::Menu);
    ~MenuHotkey() override;

    // Takes the key the settings file names; the text that says why it could not,
    // empty when it was taken or none is named. fileText: the file's single-byte text
    // when the start-up has read it already (the file is not read again).
    QString take(const SettingsFile& settings, std::optional<std::string_view> fileText = std::nullopt);

signals:
    void pressed();

private:
    HotkeyUse use_;
    std::unique_ptr<GlobalHotkey> hotkey_;
};

}  // namespace quorvel
