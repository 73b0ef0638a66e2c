#pragma once
// The manage dialog's copy of the launch list: aliases and paths in parallel, with
// the current position (-1 when no entry is current).
//
// The text lies in large blocks that never move, each entry's alias followed by its
// path, and each entry is one small row pointing there: a load of a long list makes no
// string per entry, and an edit moves rows, not text. A view handed out lives until the
// list next changes.

#include "launch/LaunchList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class WorkingList : public LaunchListReceiver {
    struct Row {
        const char* text;  // the alias, the path right after it
        std::uint32_t aliasSize;
        std::uint32_t pathSize;
    };
    using Rows = std::vector<Row>;

public:
    // The aliases or the paths, read as a list of views.
    class Column {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;
            const_iterator() = default;
            std::string_view operator*() const { return column_->operator[](position_); }
            const_iterator& operator++() {
                ++position_;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++position_;
                return before;
            }
            bool operator==(const const_iterator& other) const { return position_ == other.position_; }

        private:
            friend class Column;
            const_iterator(const Column* column, std::size_t position)
                : column_(column), position_(position) {}
            const Column* column_ = nullptr;
            std::size_t position_ = 0;
        };
        using iterator = const_iterator;
        using value_type = std::string_view;

        std::size_t size() const { return rows_->size(); }
        bool empty() const { return rows_->empty(); }
        std::string_view operator[](std::size_t position) const {
            const Row& row = (*rows_)[position];
            return paths_ ? std::string_view(row.text + row.aliasSize, row.pathSize)
                          : std::string_view(row.text, row.aliasSize);
        }
        std::string_view back() const { return (*this)[size() - 1]; }
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, size()}; }
        bool operator==(const std::vector<std::string>& texts) const;

    private:
        friend class WorkingList;
        Column(const Rows* rows, bool paths) : rows_(rows), paths_(paths) {}
        const Rows* rows_;
        bool paths_;
    };

    WorkingList() = default;
    WorkingList(const WorkingList&) = delete;
    WorkingList& operator=(const WorkingList&) = delete;

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::string_view alias(std::size_t position) const { return aliases()[position]; }
    std::string_view path(std::size_t position) const { return paths()[position]; }
    Column aliases() const { return Column(&rows_, false); }
    Column paths() const { return Column(&rows_, true); }
    std::vector<LaunchEntry> entries() const;
    // The bytes of every alias and path together, kept as the list changes.
    std::size_t textBytes() const { return bytes_; }

    int current() const { return current_; }
    // A position outside the list makes no entry current.
    void select(int position);

    void assign(std::vector<LaunchEntry> entries);  // no entry current
    void clear() override;
    void append(std::string_view alias, std::string_view path);
    void eraseAt(std::size_t position);
    // Exchanges the entries at position and position + 1 in both lists.
    void swapWithNext(std::size_t position);
    void setAlias(std::size_t position, std::string_view alias);

    // The first position whose path equals this one exactly.
    std::optional<std::size_t> findPath(std::string_view path) const;

    // A read of the launch list appends its entries here (see readLaunchList).
    void expect(std::size_t entries) override;
    void receive(std::string_view alias, std::string_view path) override { append(alias, path); }

private:
    // Room for this many bytes at the end of the last block: a new block when it is full.
    char* room(std::size_t bytes);
    // The text of the rows moved into fresh blocks, once edits have left more bytes
    // unused in the blocks than the rows hold.
    void compactIfWasteful();

    Rows rows_;
    std::vector<std::unique_ptr<char[]>> blocks_;  // never moved while they live
    std::size_t used_ = 0;                         // bytes taken in the last block
    std::size_t capacity_ = 0;                     // the last block's size
    std::size_t stored_ = 0;                       // bytes taken in every block, those of edited entries too
    int current_ = -1;
    std::size_t bytes_ = 0;
};

}  // namespace quorvel
