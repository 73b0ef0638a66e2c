/*
 * Carries one editing session over the launch list, from reading the settings to saving or
 * discarding. The edits work on list_ at its current row, where a negative position means no
 * selection. Removing and clearing also take items out of the menu at once; the other edits reach
 * it when save rebuilds the launch items from the list. A load comes first, since it resets the
 * flags by which save decides whether to write.
 */
#include "manage/ManageSession.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/LocalText.h"
#include "launch/LaunchList.h"

namespace quorvel {

std::string alreadyListedMessage(const std::string& alias) {
    return localText("ManageDialog", "Directory is already listed !") + "\n\r\n\r" +
           localText("ManageDialog", "ALIAS : ") + alias;
}

void ManageSession::load(const IniDocument& doc) {
    load([&](WorkingList& list) { readLaunchList(doc, list); });
}

void ManageSession::load(const SettingsFile& file) {
    // The text the menu's start-up build read, while the file is still what it read:
    // a long list is then not read a second time at the first opening.
    const std::optional<std::string_view> text = menu_.startupFileText();
    const fs::FileIdentity* readAs = menu_.startupFileIdentity();
    // The text is a view into the menu's own buffer, so it has to be read before the next menu
    // build replaces it.
    if (text && readAs && fs::unchangedSinceRead(file.path(), *readAs)) {
        load([&](WorkingList& list) { readLaunchListFromText(*text, list); });
        return;
    }
    load([&](WorkingList& list) { readLaunchList(file, list); });
}

// Both flags are reset before reading, so a failed load leaves an empty list marked unreadable,
// and the caller still gets the Failure.
void ManageSession::load(const std::function<void(WorkingList&)>& read) {
    list_.clear();
    changed_ = false;
    unreadable_ = false;
    try {
        read(list_);
    } catch (const Failure&) {
        list_.clear();  // what came before the failure
        unreadable_ = true;
        throw;
    }
}

void ManageSession::add() {
    std::optional<std::string> chosen = dialogs_.pickFolder();
    if (!chosen) return;
    // A path already listed is turned away before an alias is asked for, and the message names the
    // alias it has.
    if (auto at = list_.findPath(*chosen)) {
        dialogs_.plainMessage(alreadyListedMessage(std::string(list_.alias(*at))));
        return;
    }
    std::string alias = dialogs_.askAlias(addAliasRequest(*chosen));
    list_.append(std::move(alias), *chosen);
    markChanged();
}

void ManageSession::remove() {
    const int p = list_.current();
    if (p < 0) return;
    // The alias is looked up before the erase, after which position p no longer stands for this
    // row.
    menu_.removeLaunchItems(list_.alias(static_cast<std::size_t>(p)));
    list_.eraseAt(static_cast<std::size_t>(p));
    markChanged();
}

void ManageSession::clearList() {
    if (dialogs_.confirmClear() != 1) return;
    const WorkingList::Column aliases = list_.aliases();
    menu_.removeLaunchItems(std::vector<std::string_view>(aliases.begin(), aliases.end()));
    list_.clear();
    // An explicit clearing counts as a change even of an empty list: it is then saved.
    markChanged();
}

void ManageSession::moveUp() {
    const int p = list_.current();
    // Covers both no selection and the top row. From row 2, rows 1 and 2 are swapped and the
    // selection follows to row 1.
    if (p < 1) return;
    list_.swapWithNext(static_cast<std::size_t>(p - 1));
    list_.select(p - 1);
    markChanged();
}

void ManageSession::moveDown() {
    const int p = list_.current();
    // Adding to p rather than subtracting from size() avoids unsigned wraparound on an empty list.
    // With three rows, p = 2 gives 3 >= 3 and nothing moves.
    if (p < 0 || static_cast<std::size_t>(p) + 1 >= list_.size()) return;
    list_.swapWithNext(static_cast<std::size_t>(p));
    list_.select(p + 1);
    markChanged();
}

void ManageSession::editAlias() {
    const int p = list_.current();
    if (p < 0) return;
    const auto at = static_cast<std::size_t>(p);
    std::string alias =
        dialogs_.askAlias(editAliasRequest(std::string(list_.alias(at)), std::string(list_.path(at))));
    list_.setAlias(at, std::move(alias));
    // With the selection dropped, remove, the moves and another edit do nothing until a row is
    // selected again.
    list_.select(-1);
    markChanged();
}

RecoveryRows ManageSession::recoveryRows() const {
    RecoveryRows rows;
    rows.reserve(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) rows.emplace_back(list_.alias(i), list_.path(i));
    return rows;
}

void ManageSession::restore(const RecoveryRows& rows) {
    std::vector<LaunchEntry> entries;
    entries.reserve(rows.size());
    for (const auto& [alias, path] : rows) entries.push_back({alias, path});
    list_.assign(std::move(entries));
    markChanged();
}

void ManageSession::save(const SettingsFile& file) {
    const auto aliasAt = [this](std::size_t i) { return list_.alias(i); };
    const auto pathAt = [this](std::size_t i) { return list_.path(i); };
    std::optional<PreparedSave> written;
    // A failure while preparing still rebuilds the menu from the session's list before it is
    // passed on.
    try {
        // The user's unreadable list is not erased behind their back.
        if (!unreadable_ || changed_) written = prepareLaunchList(file, list_.size(), aliasAt, pathAt);
    } catch (...) {
        menu_.rebuildLaunchItems(list_.size(), aliasAt, pathAt);
        throw;
    }
    // While the disk takes the new file.
    menu_.rebuildLaunchItems(list_.size(), aliasAt, pathAt);
    // Empty when the list was unreadable and left unchanged: the file then stays as it is.
    if (written) written->commit();
    menu_.setFixedBlockPictures();
}

void ManageSession::discard(const SettingsFile& file) {
    std::vector<LaunchEntry> stored;
    try {
        stored = readLaunchList(file);
    } catch (const Failure&) {
    }
    menu_.rebuildLaunchItems(stored);
    menu_.setFixedBlockPictures();
    list_.clear();
    changed_ = false;
}

}  // namespace quorvel
