#include "common/LargeBlocks.h"

namespace quorvel::memory {

// Large pages need a privilege that a user's program does not hold: the ordinary heap.
void* takeLarge(std::size_t bytes) { return ::operator new(bytes); }

void giveBackLarge(void* block, std::size_t) noexcept { ::operator delete(block); }

}  // namespace quorvel::memory
