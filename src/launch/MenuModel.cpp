#include "launch/MenuModel.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

namespace quorvel {

namespace {

MenuItem command(std::string id, std::string caption, MenuCommand cmd) {
    MenuItem item;
    item.identifier = std::move(id);
    item.caption = std::move(caption);
    item.kind = ItemKind::Command;
    item.command = cmd;
    return item;
}

MenuItem separator(std::string id) {
    MenuItem item;
    item.identifier = std::move(id);
    item.caption = "-";
    item.kind = ItemKind::Separator;
    return item;
}

}  // namespace

Picture launchPicture(std::string_view path, LocalPath local) {
    switch (local) {
    case LocalPath::Folder:
        return kDirectoryPicture;
    case LocalPath::File:
        return kApplicationPicture;
    case LocalPath::Unknown:
        break;
    }
    return entryKind(path) == EntryKind::Application ? kApplicationPicture : kDirectoryPicture;
}

Picture MenuModel::pictureFor(std::string_view path) const {
    return launchPicture(path, localPath_ ? localPath_(std::string(path)) : LocalPath::Unknown);
}

MenuModel::MenuModel() {
    MenuItem utils;
    utils.identifier = "Utils1";
    utils.caption = "Utils";
    utils.kind = ItemKind::Submenu;
    utils.submenu = {
        command("ClearDocumentsmenu1", "&Clear \"Documents\" menu", MenuCommand::ClearDocuments),
        command("ScreenSaver1", "Start &Screen Saver", MenuCommand::ScreenSaver),
        command("NoteBook1", "Quorvel's Event &Reminder", MenuCommand::NoteBook),
    };
    items_ = {
        separator("N1"),
        std::move(utils),
        command("ManageDirectories1", "&Manage Directories and Applications", MenuCommand::ManageDirectories),
        command("About1", "&About Quorvel", MenuCommand::About),
        separator("N2"),
        command("Exit1", "&Exit", MenuCommand::Exit),
    };
}

std::size_t MenuModel::removeLaunchItems(const std::string& caption) {
    auto end = items_.begin() + static_cast<std::ptrdiff_t>(launchCount());
    auto kept =
        std::remove_if(items_.begin(), end, [&](const MenuItem& item) { return item.caption == caption; });
    std::size_t removed = static_cast<std::size_t>(end - kept);
    items_.erase(kept, end);
    return removed;
}

std::size_t MenuModel::removeLaunchItems(const std::vector<std::string>& captions) {
    const std::unordered_set<std::string_view> gone(captions.begin(), captions.end());
    auto end = items_.begin() + static_cast<std::ptrdiff_t>(launchCount());
    auto kept = std::remove_if(items_.begin(), end,
                               [&](const MenuItem& item) { return gone.count(item.caption) > 0; });
    std::size_t removed = static_cast<std::size_t>(end - kept);
    items_.erase(kept, end);
    return removed;
}

void MenuModel::removeAllLaunchItems() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(launchCount()));
}

void MenuModel::setFixedBlockPictures() {
    const std::size_t m = count();
    setPicture(m - 3, Picture::About);
    setPicture(m - 4, Picture::Manage);
    setPicture(m - 1, Picture::Exit);
    setPicture(m - 5, Picture::Utils);
    setSubmenuPicture(0, Picture::ClearDocuments);
    setSubmenuPicture(1, Picture::ScreenSaver);
    setSubmenuPicture(2, Picture::Reminder);
}

void MenuModel::clearPictures() {
    for (MenuItem& item : items_) {
        item.picture = Picture::None;
        for (MenuItem& sub : item.submenu) sub.picture = Picture::None;
    }
}

MenuItem MenuModel::makeLaunchItem(std::string_view alias, std::int64_t index) {
    ++counter_;
    std::int64_t number = counter_ + index;
    // Gaps in stored indexes can make the rule repeat a number: take the next free one.
    // Without gaps every number lies below the counter at the build's end, where no later
    // build reaches, so only the numbers of a build with gaps are kept.
    if (keepNumbers_)
        while (!given_.insert(number).second) ++number;
    else if (!given_.empty())
        while (given_.count(number) > 0) ++number;
    ++counter_;
    MenuItem item;
    item.identifier = "Menu" + std::to_string(number);
    item.caption = alias;
    item.kind = ItemKind::Launch;
    item.command = MenuCommand::Launch;
    return item;
}

void MenuModel::startupBuild(const IniDocument& doc) {
    counter_ = 0;
    removeAllLaunchItems();
    clearPictures();
    const std::int32_t m = storedCount(doc);  // may throw: fixed block alone, no pictures
    if (m == kNoListCount) return;
    // The picture follows the path that choosing the item launches: the highest index
    // with that alias, scanned up to m with empty defaults. The lookup's aliases are
    // the stored entries too, so the section is walked once.
    AliasLookup lookup(doc, m, "", "");
    const std::vector<IndexedValue>& aliases = lookup.aliases();
    std::vector<std::size_t> stored;  // positions in aliases of the launch items, in menu order
    stored.reserve(aliases.size());
    for (std::size_t a = 0; a < aliases.size() && aliases[a].index < m; ++a)
        if (aliases[a].value != kAbsent) stored.push_back(a);
    keepNumbers_ =
        !stored.empty() && aliases[stored.back()].index != static_cast<std::int64_t>(stored.size()) - 1;
    if (keepNumbers_) given_.reserve(given_.size() + stored.size());
    for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        insertAtFront(makeLaunchItem(aliases[*it].value, aliases[*it].index));
    keepNumbers_ = false;
    counter_ += 3;
    for (std::size_t p = 0; p < stored.size(); ++p) {
        setPicture(p, pictureFor(lookup.findAt(stored[p])));
        setChecked(p, true);
    }
    setFixedBlockPictures();
}

void MenuModel::rebuildLaunchItems(const std::vector<LaunchEntry>& entries) {
    rebuild(
        entries.size(), [&](std::size_t k) { return std::string_view(entries[k].alias); },
        [&](std::size_t k) { return std::string_view(entries[k].path); });
}

void MenuModel::rebuildLaunchItems(const std::vector<std::string>& aliases,
                                   const std::vector<std::string>& paths) {
    rebuild(
        aliases.size(), [&](std::size_t k) { return std::string_view(aliases[k]); },
        [&](std::size_t k) { return std::string_view(paths[k]); });
}

template <class AliasAt, class PathAt>
void MenuModel::rebuild(std::size_t n, AliasAt aliasAt, PathAt pathAt) {
    removeAllLaunchItems();
    counter_ += 3;
    for (std::size_t k = n; k-- > 0;) {
        MenuItem item = makeLaunchItem(aliasAt(k), static_cast<std::int64_t>(k));
        item.checked = true;
        insertAtFront(std::move(item));
    }
    counter_ += 3;
    for (std::size_t p = 0; p < n; ++p) setPicture(p, pictureFor(pathAt(p)));
}

}  // namespace quorvel
