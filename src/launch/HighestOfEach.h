#pragma once
// "Highest index wins": of equal aliases, the one stored under the highest index gives
// the path that a launch opens. The one table of that rule, shared by the alias lookup
// and by the pictures of a start-up build (see the map of the readers in LaunchList.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

// Over texts held at positions 0..n-1 in ascending index order, textAt(position) giving
// each: which position holds the last of each text.
class HighestOfEach {
public:
    // Makes the table, and calls found(position, last) for every position from the last
    // down, last being the highest position of the same text (the position itself when
    // none above holds it). Memory is kept from one build to the next.
    template <class TextAt, class Found>
    void build(std::size_t n, const TextAt& textAt, const Found& found) {
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        slots_.assign(size, {0, 0});
        const std::size_t mask = size - 1;
        // Descending, so that the slot of a text holds its last position.
        for (std::size_t position = n; position-- > 0;) {
            const std::string_view text = textAt(position);
            const std::size_t hash = std::hash<std::string_view>{}(text);
            const auto low = static_cast<std::uint32_t>(hash);
            for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
                Slot& slot = slots_[s];
                if (slot.position == 0) {
                    slot = {low, static_cast<std::uint32_t>(position + 1)};
                    found(position, position);
                    break;
                }
                if (slot.hash == low && textAt(slot.position - 1) == text) {
                    found(position, std::size_t{slot.position - 1});
                    break;
                }
            }
        }
    }

    bool built() const { return !slots_.empty(); }

    // The highest position holding text, nothing when none does. After build, with the
    // same textAt.
    template <class TextAt>
    std::optional<std::size_t> find(std::string_view text, const TextAt& textAt) const {
        const std::size_t mask = slots_.size() - 1;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const auto low = static_cast<std::uint32_t>(hash);
        for (std::size_t s = hash & mask; slots_[s].position != 0; s = (s + 1) & mask)
            if (slots_[s].hash == low && textAt(slots_[s].position - 1) == text)
                return slots_[s].position - 1;
        return std::nullopt;
    }

private:
    // Open addressing: (low half of the hash, position + 1), 0 for a free slot. Flat and
    // 8 bytes a slot, so that a long list costs no node per text and its table stays in
    // the cache.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position;
    };
    std::vector<Slot> slots_;
};

}  // namespace quorvel
