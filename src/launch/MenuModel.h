#pragma once
// The tray menu as a model: launch items above the fixed block of six, the Utils
// submenu, the nine pictures, and the run-wide item-name counter.

#include "common/IniFile.h"
#include "launch/HighestOfEach.h"
#include "launch/LaunchList.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorvel {

// The nine menu pictures by what they mark, each beside the speed button that holds it.
enum class Picture : std::uint8_t {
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

enum class ItemKind : std::uint8_t { Launch, Command, Submenu, Separator };

enum class MenuCommand : std::uint8_t {
    None,
    Launch,
    ClearDocuments,
    ScreenSaver,
    NoteBook,
    ManageDirectories,
    About,
    Exit
};

// One item as the model holds it: the caption is a view into the model, valid until
// the model changes.
struct MenuItem {
    std::string identifier;
    std::string_view caption;
    ItemKind kind = ItemKind::Command;
    Picture picture = Picture::None;
    bool checked = false;
    MenuCommand command = MenuCommand::None;

    // A caption of exactly "-" draws a separator line that cannot be chosen.
    bool isSeparatorLine() const { return caption == "-"; }
};

inline constexpr std::size_t kFixedItems = 6;
inline constexpr std::size_t kSubmenuItems = 3;

// A launch item's picture: a path that is there is shown as what it is (a folder, or
// any file: the application picture); any other goes by its text, an extension
// meaning an application.
Picture launchPicture(std::string_view path, LocalPath local);
using LocalPathLookup = std::function<LocalPath(const std::string& path)>;

// The launch items lie in one byte buffer (captions and paths) and one vector of small
// records, both cleared and refilled by each build: a build allocates nothing per item
// and the previous items go without a free each. A launch item's picture is decided
// when it is first asked for (the menu asks for the rows it shows) and kept until the
// next build.
class MenuModel {
public:
    MenuModel();  // the fixed block alone, no pictures, counter 0

    std::size_t count() const { return rows_.size() + kFixedItems; }
    std::size_t launchCount() const { return rows_.size(); }
    // The item at a top-level position, its picture decided. Throws std::out_of_range.
    MenuItem at(std::size_t position) const;
    // A caption alone: nothing decided.
    std::string_view caption(std::size_t position) const;
    Picture picture(std::size_t position) const;
    // Decides the pictures of the launch items from first on, count of them, at once:
    // what a menu showing those rows asks, at a cost that does not grow with the
    // rows of the list that are not shown.
    void decidePictures(std::size_t first, std::size_t count) const;
    MenuItem submenuAt(std::size_t position) const;

    // Takes out every launch item whose caption is exactly this; the fixed block is
    // never touched. Returns how many went.
    std::size_t removeLaunchItems(std::string_view caption);
    // The same for every caption of the list at once, in one pass over the items.
    std::size_t removeLaunchItems(const std::vector<std::string>& captions);
    std::size_t removeLaunchItems(std::vector<std::string_view> captions);
    void setPicture(std::size_t position, Picture picture);
    void setSubmenuPicture(std::size_t position, Picture picture) { submenu_.at(position).picture = picture; }
    void setChecked(std::size_t position, bool checked);

    // The fixed block's pictures, by distance from the end.
    void setFixedBlockPictures();

    // The start-up build from the settings file as read once. Throws the count's
    // conversion Failure, leaving the fixed block alone without pictures.
    void startupBuild(const IniDocument& doc);
    // The same straight from the file, read into the model's own buffer. Throws also
    // the failure of a file too large.
    void startupBuild(const SettingsFile& file);
    // The file's single-byte text as the start-up build from the file read it, while the
    // model still holds it whole (until the next build); nothing otherwise.
    std::optional<std::string_view> startupFileText() const;

    // The rebuild of the launch items from a saved list (pictures of the launch items
    // included, the fixed block's left to setFixedBlockPictures).
    void rebuildLaunchItems(const std::vector<LaunchEntry>& entries);
    // The same from parallel lists of aliases and paths.
    void rebuildLaunchItems(const std::vector<std::string>& aliases, const std::vector<std::string>& paths);
    // The same from a list that gives each position's alias and path.
    void rebuildLaunchItems(std::size_t n, const std::function<std::string_view(std::size_t)>& aliasAt,
                            const std::function<std::string_view(std::size_t)>& pathAt);

    std::int64_t counter() const { return counter_; }

    // Where the pictures learn what a path is on this machine; none: by its text alone.
    void setLocalPathLookup(LocalPathLookup lookup) { localPath_ = std::move(lookup); }

private:
    static constexpr std::uint8_t kUndecided = 0xFF;
    struct Row {
        std::int64_t number;  // of its identifier; the key index while a build runs
        std::size_t caption;  // offset in bytes_
        std::size_t path;     // offset in bytes_: the path its picture follows
        std::uint32_t captionSize;
        std::uint32_t pathSize;
        std::uint8_t picture;  // a Picture, or kUndecided
        bool checked;
    };
    struct Fixed {
        Picture picture = Picture::None;
        bool checked = false;
    };
    // What a start-up build keeps besides its rows to find each row's path: the alias
    // at the count's own index (looked up, never shown) and the highest index without
    // an alias, which the empty caption matches.
    struct Pending {
        bool resolved = true;
        bool extra = false;
        Row extraRow{};
        std::size_t absentBefore = 0;  // rows below the highest index without an alias
        bool absent = false;
        std::size_t absentPath = 0;
        std::uint32_t absentPathSize = 0;
    };

    std::string_view text(std::size_t offset, std::uint32_t size) const {
        return {bytes_.data() + offset, size};
    }
    std::string_view rowCaption(const Row& row) const { return text(row.caption, row.captionSize); }
    const Row& row(std::size_t position) const;
    const Fixed& fixedAt(std::size_t position) const;
    void clearPictures();
    void clearRows();
    // The identifier number by the counter rule for the key index i.
    std::int64_t nextNumber(std::int64_t index);
    void numberRows(std::size_t n);
    // Gives every row of a start-up build the path of the highest index with its alias.
    void resolvePaths() const;
    // The same for the undecided rows among these positions alone.
    void resolvePathsOf(const std::vector<std::size_t>& positions) const;
    template <class Place>
    class Collector;
    template <class Walk, class Place>
    bool collect(const Walk& walk, const Place& place, std::int64_t m, bool inOrder);
    void startBuild();
    void prepareRows(std::int64_t m, std::size_t textSize);
    void finishBuild();
    template <class Walk, class Place>
    void buildFrom(const Walk& walk, const Place& place, std::size_t keep);

    template <class AliasAt, class PathAt>
    void rebuild(std::size_t n, AliasAt aliasAt, PathAt pathAt);

    std::string bytes_;              // the captions and paths of the launch items
    bool bytesAreFile_ = false;      // bytes_ is the settings file as read at start-up
    mutable std::vector<Row> rows_;  // the launch items, top down
    std::array<Fixed, kFixedItems> fixed_{};
    std::array<Fixed, kSubmenuItems> submenu_{};
    mutable Pending pending_;
    mutable HighestOfEach highest_;  // its memory kept for the next build's paths
    std::int64_t counter_ = 0;
    // Identifier numbers of builds whose stored indexes had gaps; only they can meet.
    std::unordered_set<std::int64_t> given_;
    bool keepNumbers_ = false;
    LocalPathLookup localPath_;
};

}  // namespace quorvel
