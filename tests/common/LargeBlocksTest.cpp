#include "common/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace quorvel;

// Blocks of every size around the large pages' are whole, writable and apart from one
// another while they live, and a container's large arrays come from them.
TEST(LargeBlocks, BlocksOfAnySizeHoldTheirBytesApart) {
    const std::size_t sizes[] = {1, memory::kLargeBlock - 1, memory::kLargeBlock, memory::kLargeBlock + 1,
                                 9 * memory::kLargeBlock / 2};
    struct Taken {
        char* at;
        std::size_t size;
    };
    std::vector<Taken> taken;
    for (int round = 0; round < 2; ++round)
        for (std::size_t size : sizes) {
            auto* at = static_cast<char*>(memory::takeLarge(size));
            std::memset(at, static_cast<int>(taken.size() + 1), size);
            taken.push_back({at, size});
        }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const Taken& t = taken[i];
        const char mark = static_cast<char>(i + 1);
        EXPECT_EQ(t.at[0], mark) << i;
        EXPECT_EQ(t.at[t.size / 2], mark) << i;
        EXPECT_EQ(t.at[t.size - 1], mark) << i;
    }
    for (const Taken& t : taken) memory::giveBackLarge(t.at, t.size);

    std::vector<std::uint64_t, memory::LargeAllocator<std::uint64_t>> numbers;
    for (std::uint64_t i = 0; i < 3 * memory::kLargeBlock / sizeof(std::uint64_t); ++i) numbers.push_back(i);
    for (std::uint64_t i = 0; i < numbers.size(); i += 4099) ASSERT_EQ(numbers[i], i);
}
