#pragma once
// Memory for the stores of a long list, taken from the system in large pages where it
// offers them: filling a store of many MiB then costs a fraction of the page faults
// (each one a stop in the kernel to clear a page). Implemented per system in
// platform/storage/.

#include <cstddef>
#include <new>

namespace quorvel::memory {

// Below this a store comes from the ordinary heap.
inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

// At least bytes of memory, uncleared; throws std::bad_alloc.
void* takeLarge(std::size_t bytes);
// Gives back what takeLarge(bytes) gave.
void giveBackLarge(void* block, std::size_t bytes) noexcept;

// An allocator of such memory for the larger arrays of a container.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes >= kLargeBlock ? takeLarge(bytes) : ::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlock)
            giveBackLarge(p, bytes);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const {
        return true;
    }
};

}  // namespace quorvel::memory
