#pragma once
// The tray menu as a model: launch items above the fixed block of six, the Utils
// submenu, the nine pictures, and the run-wide item-name counter.

#include "common/FileSystem.h"
#include "common/IniFile.h"
#include "launch/LaunchList.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The launch items lie in one byte buffer (captions and paths; after a start-up build
// from the file, the file's bytes themselves) and a row of 12 bytes each, beside a byte
// per row for its picture and check mark: a build allocates nothing per item, and the
// previous items go without a free each. A launch item's picture is decided when it is
// first asked for (the menu asks for the rows it shows) and kept until the next build.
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
    // The same from the first header of that section on (empty when the text has none),
    // which a reader of that section alone walks as it would the whole text: the
    // launch list's lines are not passed over again.
    std::optional<std::string_view> startupSectionText(std::string_view section) const;
    // What that read found the file to be, while startupFileText() has it.
    const fs::FileIdentity* startupFileIdentity() const { return bytesAreFile_ ? &startupRead_ : nullptr; }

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
    // A mark: the picture in the low bits (kUndecided until asked), the check above.
    static constexpr std::uint8_t kUndecided = 0x0F;
    static constexpr std::uint8_t kPictureBits = 0x0F;
    static constexpr std::uint8_t kChecked = 0x10;
    // A text's size in a row; this one means: kept in longSizes_ by the text's offset.
    static constexpr std::uint16_t kLongSize = 0xFFFF;
    // Offsets of 32 bits: a file read whole is at most fs::kMaxFileSize, and a rebuild
    // keeps its texts within the same range.
    struct Row {
        std::uint32_t caption;  // offset in bytes_
        std::uint32_t path;     // offset in bytes_: the path its picture follows
        std::uint16_t captionSize;
        std::uint16_t pathSize;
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
        std::uint32_t absentPath = 0;
        std::uint16_t absentPathSize = 0;
    };

    std::string_view text(std::uint32_t offset, std::uint16_t size) const {
        return {bytes_.data() + offset, size == kLongSize ? longSizes_.at(offset) : size};
    }
    std::string_view rowCaption(const Row& row) const { return text(row.caption, row.captionSize); }
    std::string_view rowPath(const Row& row) const { return text(row.path, row.pathSize); }
    // A row for texts of bytes_ at these offsets; false when one lies beyond the offsets' range.
    bool makeRow(Row& row, std::size_t caption, std::size_t captionSize, std::size_t path,
                 std::size_t pathSize);
    std::uint16_t packedSize(std::size_t offset, std::size_t size) {
        if (size < kLongSize) return static_cast<std::uint16_t>(size);
        keepLongSize(offset, size);
        return kLongSize;
    }
    void keepLongSize(std::size_t offset, std::size_t size);
    void pushRow(const Row& row, std::int64_t index) {
        // Indexes rise from row to row: while each equals its position there is no gap,
        // and none is stored.
        if (!indexes_.empty() || index != static_cast<std::int64_t>(rows_.size())) keepIndex(index);
        rows_.push_back(row);
        marks_.push_back(kUndecided | kChecked);
    }
    void keepIndex(std::int64_t index);
    std::int64_t number(std::size_t position) const {
        return numbers_.empty() ? numberTop_ - static_cast<std::int64_t>(position) : numbers_[position];
    }
    std::int64_t indexAt(std::size_t position) const {
        return indexes_.empty() ? static_cast<std::int64_t>(position) : indexes_[position];
    }
    const Fixed& fixedAt(std::size_t position) const;
    void clearPictures();
    void clearRows();
    // The identifier number by the counter rule for the key index i.
    std::int64_t nextNumber(std::int64_t index);
    // Numbers the rows; consecutive: their key indexes are 0..n-1 (indexes_ unused).
    void numberRows(bool consecutive);
    // Gives every row of a start-up build the path of the highest index with its alias.
    void resolvePaths() const;
    // The same for the undecided rows among these positions alone.
    void resolvePathsOf(const std::vector<std::size_t>& positions) const;
    template <class Keep>
    std::size_t removeRows(const Keep& keep);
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

    std::string bytes_;             // the captions and paths of the launch items
    bool bytesAreFile_ = false;     // bytes_ is the settings file as read at start-up
    fs::FileIdentity startupRead_;  // what that read found the file to be
    // Of a start-up build from the file: the first and the last of its values, between
    // which its section's key lines lie (no header line); npos without values.
    std::size_t ownFirst_ = std::string_view::npos, ownLast_ = 0;
    mutable std::vector<Row> rows_;            // the launch items, top down
    mutable std::vector<std::uint8_t> marks_;  // beside each row
    // The rows' identifier numbers where they follow no rule; without them, the rule of
    // a list whose indexes have no gaps: the row at position p has numberTop_ - p.
    std::vector<std::int64_t> numbers_;
    std::int64_t numberTop_ = 0;
    // Each row's key index while a build runs, once one differs from its position.
    std::vector<std::int32_t> indexes_;
    std::unordered_map<std::uint32_t, std::size_t> longSizes_;  // texts of kLongSize bytes or more
    std::array<Fixed, kFixedItems> fixed_{};
    std::array<Fixed, kSubmenuItems> submenu_{};
    mutable Pending pending_;
    std::int64_t counter_ = 0;
    // Identifier numbers of builds whose stored indexes had gaps; only they can meet.
    std::unordered_set<std::int64_t> given_;
    bool keepNumbers_ = false;
    LocalPathLookup localPath_;
};

}  // namespace quorvel
