#pragma once
// The manage dialog's copy of the launch list: aliases and paths in parallel, with
// the current position (-1 when no entry is current).

#include "launch/LaunchList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class WorkingList {
public:
    std::size_t size() const { return aliases_.size(); }
    bool empty() const { return aliases_.empty(); }
    const std::vector<std::string>& aliases() const { return aliases_; }
    const std::vector<std::string>& paths() const { return paths_; }
    std::vector<LaunchEntry> entries() const;
    // The bytes of every alias and path together, kept as the list changes.
    std::size_t textBytes() const { return bytes_; }

    int current() const { return current_; }
    // A position outside the list makes no entry current.
    void select(int position);

    void assign(std::vector<LaunchEntry> entries);  // no entry current
    void clear();
    void append(std::string alias, std::string path);
    void eraseAt(std::size_t position);
    // Exchanges the entries at position and position + 1 in both lists.
    void swapWithNext(std::size_t position);
    void setAlias(std::size_t position, std::string alias);

    // The first position whose path equals this one exactly.
    std::optional<std::size_t> findPath(const std::string& path) const;

private:
    std::vector<std::string> aliases_;
    std::vector<std::string> paths_;
    int current_ = -1;
    std::size_t bytes_ = 0;
};

}  // namespace quorvel
