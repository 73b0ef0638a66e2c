#pragma once
// The tray menu as a model: launch items above the fixed block of six, the Utils
// submenu, the nine pictures, and the run-wide item-name counter.

#include "common/IniFile.h"
#include "launch/LaunchList.h"
#include "platform/Platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvel {

// The nine menu pictures by what they mark, each beside the speed button that holds it.
enum class Picture {
    None,
    Directory,       // sp1
    About,           // sp2
    Manage,          // sp3
    Exit,            // sp4
    Application,     // sp5
    Utils,           // sp6
    ClearDocuments,  // sp7
    ScreenSaver,     // sp8
    Reminder,        // sp9
};
inline constexpr Picture kDirectoryPicture = Picture::Directory;
inline constexpr Picture kApplicationPicture = Picture::Application;

enum class ItemKind { Launch, Command, Submenu, Separator };

enum class MenuCommand {
    None,
    Launch,
    ClearDocuments,
    ScreenSaver,
    NoteBook,
    ManageDirectories,
    About,
    Exit
};

struct MenuItem {
    std::string identifier;
    std::string caption;
    ItemKind kind = ItemKind::Command;
    Picture picture = Picture::None;
    bool checked = false;
    MenuCommand command = MenuCommand::None;
    std::vector<MenuItem> submenu;

    // A caption of exactly "-" draws a separator line that cannot be chosen.
    bool isSeparatorLine() const { return caption == "-"; }
};

inline constexpr std::size_t kFixedItems = 6;

// A launch item's picture: a path that is there is shown as what it is (a folder, or
// any file: the application picture); any other goes by its text, an extension
// meaning an application.
Picture launchPicture(std::string_view path, LocalPath local);
using LocalPathLookup = std::function<LocalPath(const std::string& path)>;

class MenuModel {
public:
    MenuModel();  // the fixed block alone, no pictures, counter 0

    std::size_t count() const { return items_.size(); }
    std::size_t launchCount() const { return items_.size() - kFixedItems; }
    const MenuItem& at(std::size_t position) const { return items_.at(position); }
    MenuItem& at(std::size_t position) { return items_.at(position); }

    void insertAtFront(MenuItem item) { items_.push_front(std::move(item)); }
    // Takes out every launch item whose caption is exactly this; the fixed block is
    // never touched. Returns how many went.
    std::size_t removeLaunchItems(const std::string& caption);
    // The same for every caption of the list at once, in one pass over the items.
    std::size_t removeLaunchItems(const std::vector<std::string>& captions);
    void removeAllLaunchItems();
    void setPicture(std::size_t position, Picture picture) { items_.at(position).picture = picture; }
    void setSubmenuPicture(std::size_t position, Picture picture) {
        items_[count() - 5].submenu.at(position).picture = picture;
    }
    void setChecked(std::size_t position, bool checked) { items_.at(position).checked = checked; }

    // The fixed block's pictures, by distance from the end.
    void setFixedBlockPictures();

    // The start-up build from the settings file as read once. Throws the count's
    // conversion Failure, leaving the fixed block alone without pictures.
    void startupBuild(const IniDocument& doc);
    // The rebuild of the launch items from a saved list (pictures of the launch items
    // included, the fixed block's left to setFixedBlockPictures).
    void rebuildLaunchItems(const std::vector<LaunchEntry>& entries);
    // The same from parallel lists of aliases and paths.
    void rebuildLaunchItems(const std::vector<std::string>& aliases, const std::vector<std::string>& paths);

    std::int64_t counter() const { return counter_; }

    // Where the builds learn what a path is on this machine; none: by its text alone.
    void setLocalPathLookup(LocalPathLookup lookup) { localPath_ = std::move(lookup); }

private:
    Picture pictureFor(std::string_view path) const;
    void clearPictures();
    // A launch item named by the counter rule with index i.
    MenuItem makeLaunchItem(std::string_view alias, std::int64_t index);

    template <class AliasAt, class PathAt>
    void rebuild(std::size_t n, AliasAt aliasAt, PathAt pathAt);

    std::deque<MenuItem> items_;
    std::int64_t counter_ = 0;
    // Identifier numbers of builds whose stored indexes had gaps; only they can meet.
    std::unordered_set<std::int64_t> given_;
    bool keepNumbers_ = false;
    LocalPathLookup localPath_;
};

}  // namespace quorvel
