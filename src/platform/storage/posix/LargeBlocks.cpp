#include "common/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace quorvel::memory {

namespace {

// The size of a transparent huge page on x86-64 and most other systems Linux runs on.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::size_t mappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* takeLarge(std::size_t bytes) {
    const std::size_t size = mappedSize(bytes);
    // One huge page more than asked, so that the block can start on a huge-page boundary.
    void* mapped =
        ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + size;
    if (start + size + kHugePage > end)
        ::munmap(reinterpret_cast<void*>(end), start + size + kHugePage - end);
#ifdef MADV_HUGEPAGE
    // A hint: where the system keeps huge pages off, the block has small pages.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void giveBackLarge(void* block, std::size_t bytes) noexcept {
    if (block) ::munmap(block, mappedSize(bytes));
}

}  // namespace quorvel::memory
