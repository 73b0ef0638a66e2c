#include "manage/WorkingList.h"

#include <utility>

namespace quorvel {

std::vector<LaunchEntry> WorkingList::entries() const {
    std::vector<LaunchEntry> list;
    list.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) list.push_back({aliases_[i], paths_[i]});
    return list;
}

void WorkingList::select(int position) {
    current_ = position >= 0 && static_cast<std::size_t>(position) < size() ? position : -1;
}

void WorkingList::assign(std::vector<LaunchEntry> entries) {
    clear();
    aliases_.reserve(entries.size());
    paths_.reserve(entries.size());
    for (LaunchEntry& entry : entries) append(std::move(entry.alias), std::move(entry.path));
}

void WorkingList::clear() {
    aliases_.clear();
    paths_.clear();
    current_ = -1;
    bytes_ = 0;
}

void WorkingList::append(std::string alias, std::string path) {
    bytes_ += alias.size() + path.size();
    aliases_.push_back(std::move(alias));
    paths_.push_back(std::move(path));
}

void WorkingList::eraseAt(std::size_t position) {
    bytes_ -= aliases_.at(position).size() + paths_.at(position).size();
    aliases_.erase(aliases_.begin() + static_cast<std::ptrdiff_t>(position));
    paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(position));
    current_ = -1;
}

void WorkingList::swapWithNext(std::size_t position) {
    std::swap(aliases_.at(position), aliases_.at(position + 1));
    std::swap(paths_.at(position), paths_.at(position + 1));
}

void WorkingList::setAlias(std::size_t position, std::string alias) {
    std::string& at = aliases_.at(position);
    bytes_ = bytes_ - at.size() + alias.size();
    at = std::move(alias);
}

std::optional<std::size_t> WorkingList::findPath(const std::string& path) const {
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == path) return i;
    return std::nullopt;
}

}  // namespace quorvel
