#include "manage/WorkingList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

// Blocks grow from small to large, so that a short list takes little memory and a long
// one few blocks; an entry larger than that gets a block of its own size.
constexpr std::size_t kFirstBlock = 4 << 10;
constexpr std::size_t kLargestBlock = 8 << 20;
// Edits leave the old text of an entry behind; below this much it is never gathered up.
constexpr std::size_t kTolerableWaste = 1 << 20;

std::uint32_t size32(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("an alias or a path longer than 4 GiB");
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

bool WorkingList::Column::operator==(const std::vector<std::string>& texts) const {
    return std::equal(begin(), end(), texts.begin(), texts.end(),
                      [](std::string_view a, const std::string& b) { return a == b; });
}

std::vector<LaunchEntry> WorkingList::entries() const {
    std::vector<LaunchEntry> list;
    list.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) list.push_back({std::string(alias(i)), std::string(path(i))});
    return list;
}

void WorkingList::select(int position) {
    current_ = position >= 0 && static_cast<std::size_t>(position) < size() ? position : -1;
}

void WorkingList::assign(std::vector<LaunchEntry> entries) {
    clear();
    expect(entries.size());
    for (const LaunchEntry& entry : entries) append(entry.alias, entry.path);
}

void WorkingList::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    blocks_.clear();
    used_ = capacity_ = stored_ = 0;
    current_ = -1;
    bytes_ = 0;
}

void WorkingList::expect(std::size_t entries) {
    rows_.reserve(rows_.size() + std::min(entries, kMostReservedEntries));
}

char* WorkingList::room(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (capacity_ - used_ < bytes) {
        const std::size_t size =
            std::max(bytes, std::min(capacity_ ? 2 * capacity_ : kFirstBlock, kLargestBlock));
        // Not value-initialised: the pages are touched only as the text fills them.
        blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
        capacity_ = size;
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += bytes;
    stored_ += bytes;
    return at;
}

void WorkingList::append(std::string_view alias, std::string_view path) {
    const Row row{nullptr, size32(alias), size32(path)};
    char* at = room(alias.size() + path.size());
    if (!alias.empty()) std::memcpy(at, alias.data(), alias.size());
    if (!path.empty()) std::memcpy(at + alias.size(), path.data(), path.size());
    rows_.push_back(row);
    rows_.back().text = at;
    bytes_ += alias.size() + path.size();
}

void WorkingList::eraseAt(std::size_t position) {
    const Row& row = rows_.at(position);
    bytes_ -= row.aliasSize + row.pathSize;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    current_ = -1;
    compactIfWasteful();
}

void WorkingList::swapWithNext(std::size_t position) {
    std::swap(rows_.at(position), rows_.at(position + 1));
}

void WorkingList::setAlias(std::size_t position, std::string_view alias) {
    Row& row = rows_.at(position);
    const std::string_view path(row.text + row.aliasSize, row.pathSize);
    const std::uint32_t aliasSize = size32(alias);
    // The old text stays where it is until the list is compacted: alias and path may be views of it.
    char* at = room(alias.size() + path.size());
    if (!alias.empty()) std::memmove(at, alias.data(), alias.size());
    if (!path.empty()) std::memmove(at + alias.size(), path.data(), path.size());
    bytes_ = bytes_ - row.aliasSize + aliasSize;
    row = Row{at, aliasSize, row.pathSize};
    compactIfWasteful();
}

void WorkingList::compactIfWasteful() {
    const std::size_t waste = stored_ - bytes_;
    if (waste <= kTolerableWaste || waste <= bytes_) return;
    std::vector<std::unique_ptr<char[]>> old = std::move(blocks_);
    blocks_.clear();
    used_ = capacity_ = stored_ = 0;
    if (bytes_ == 0) return;
    blocks_.push_back(std::unique_ptr<char[]>(new char[bytes_]));
    capacity_ = bytes_;
    for (Row& row : rows_) {
        const std::size_t n = row.aliasSize + row.pathSize;
        char* at = room(n);
        if (n) std::memcpy(at, row.text, n);
        row.text = at;
    }
}

std::optional<std::size_t> WorkingList::findPath(std::string_view path) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (this->path(i) == path) return i;
    return std::nullopt;
}

}  // namespace quorvel
