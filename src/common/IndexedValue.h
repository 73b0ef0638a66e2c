#pragma once
// The values of keys numbered by an index (menu<i>, Event<i>), as one pass over a
// section gathers them.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel {

// A key's value with the index the key carries.
struct IndexedValue {
    std::int64_t index = 0;
    std::string_view value;
};

// Ascending by index, the first in file order of equal indexes kept (as the first of
// two equal keys wins). A section the save wrote is in order already.
inline void sortFirstWins(std::vector<IndexedValue>& values) {
    auto byIndex = [](const IndexedValue& a, const IndexedValue& b) { return a.index < b.index; };
    if (!std::is_sorted(values.begin(), values.end(), byIndex))
        std::stable_sort(values.begin(), values.end(), byIndex);
    values.erase(std::unique(values.begin(), values.end(),
                             [](const IndexedValue& a, const IndexedValue& b) { return a.index == b.index; }),
                 values.end());
}

}  // namespace quorvel
