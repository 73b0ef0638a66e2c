#pragma once
// One opening of the manage dialog: the working list loaded from the settings file,
// the editing commands, and the save that rebuilds the tray menu's launch items.

#include "common/IniFile.h"
#include "common/Recovery.h"
#include "launch/MenuModel.h"
#include "manage/AliasRules.h"
#include "manage/WorkingList.h"

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

// The windows the commands show over the manage dialog.
class ManageDialogs {
public:
    virtual ~ManageDialogs() = default;
    // The folder picker: the chosen folder's full path, nothing when not confirmed.
    virtual std::optional<std::string> pickFolder() = 0;
    virtual void plainMessage(const std::string& text) = 0;
    // Shows the alias dialog prepared so and returns its field's text.
    virtual std::string askAlias(const AliasRequest& request) = 0;
    // The Clear List confirmation: 1 for "&Yes", 2 for "&No", 0 when closed otherwise.
    virtual int confirmClear() = 0;
};

// The working list in the recovery file: aliases and paths.
inline constexpr RecoveryList kManageRecovery{"ManageDialog", "alias", "path"};

// "Directory is already listed !", two line breaks written LF CR LF CR, the alias.
std::string alreadyListedMessage(const std::string& alias);

class ManageSession {
public:
    ManageSession(MenuModel& menu, ManageDialogs& dialogs) : menu_(menu), dialogs_(dialogs) {}

    WorkingList& list() { return list_; }
    const WorkingList& list() const { return list_; }

    // Empties the working list and reads the launch list. A stored count that is no
    // number throws its conversion Failure and leaves the list empty.
    void load(const IniDocument& doc);
    // The same straight from the file; a file too large throws its Failure too. The
    // menu's start-up text serves while the file is unchanged since it was read.
    void load(const SettingsFile& file);

    void add();
    // Remove and Clear List also take the launch items of the removed aliases out of
    // the tray menu at once.
    void remove();
    void clearList();
    void moveUp();
    void moveDown();
    void editAlias();

    // The launch items rebuilt from the working list, the section replaced, the fixed
    // block's pictures set again. A failed write throws its Failure after the rebuild;
    // the file is then as it was. After a load that could not read the stored count,
    // the section is left alone until the list has been changed in this opening.
    void save(const SettingsFile& file);

    // The edits thrown away (the dialog closed without saving): the launch items rebuilt
    // from the stored list, as the start-up builds them (none when it cannot be read),
    // so that the menu again matches the file; the working list emptied.
    void discard(const SettingsFile& file);

    bool changed() const { return changed_; }
    // Raised by every command that changed the working list.
    unsigned edits() const { return edits_; }

    // The working list as the recovery file keeps it, and back: the list of an earlier
    // run that ended unsaved, taken as edits of this opening.
    RecoveryRows recoveryRows() const;
    void restore(const RecoveryRows& rows);
    bool storedListUnreadable() const { return unreadable_; }

private:
    void load(const std::function<void(WorkingList&)>& read);

    MenuModel& menu_;
    ManageDialogs& dialogs_;
    WorkingList list_;
    void markChanged() {
        changed_ = true;
        ++edits_;
    }

    bool changed_ = false;
    unsigned edits_ = 0;
    bool unreadable_ = false;
};

}  // namespace quorvel
