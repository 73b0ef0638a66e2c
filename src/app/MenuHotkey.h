#pragma once
// The key combination that pops the tray menu up at the pointer from anywhere:
// Hotkey= in the [Options] section of the settings file, none when it is missing.

#include <QObject>
#include <QString>

#include <memory>

namespace quorvel {

class GlobalHotkey;
class SettingsFile;

class MenuHotkey : public QObject {
    Q_OBJECT
public:
    explicit MenuHotkey(QObject* parent);
    ~MenuHotkey() override;

    // Takes the key the settings file names; the text that says why it could not,
    // empty when it was taken or none is named.
    QString take(const SettingsFile& settings);

signals:
    void pressed();

private:
    std::unique_ptr<GlobalHotkey> hotkey_;
};

}  // namespace quorvel
