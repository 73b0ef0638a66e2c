#pragma once
// What the systems' file readers share: how a read hands its blocks over, and the loop
// that appends them. Each system's readFile opens and checks the file, then runs it.

#include "common/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::fs {

struct BlockReading {
    const BlockVisit* onBlock = nullptr;  // none: the whole file, read as readWholeFile reads it
    std::size_t block = kReadBlock;
    bool keepAll = false;  // the whole file stays in content, also after onBlock stopped
};

// Whether a file last changed at those times (ns) cannot have been changed again since
// a read that began at readBegan without its times moving. A change's time is taken
// from a clock that moves in ticks (up to 16 ms); a file system that keeps whole seconds
// only (FAT, old ext3) needs seconds.
inline bool settledAt(std::int64_t readBegan, std::int64_t modified, std::int64_t changed) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const bool wholeSeconds = modified % kSecond == 0 && changed % kSecond == 0;
    const std::int64_t margin = wholeSeconds ? 3 * kSecond : 20'000'000;
    return readBegan - std::max(modified, changed) > margin;
}

// One system's open, checks and read of the file (posix/, win/). identity is set once
// the file is open, before its first block.
ReadStatus readFile(const std::string& path, std::string& content, FileIdentity* identity,
                    BlockReading reading);

// Appends the bytes of a file of size bytes to content as readSome(to, most) reads them
// (how many it read, 0 at the end, a negative number on a failure), each block handed to
// reading.onBlock. On a failure content is cleared.
template <class ReadSome>
ReadStatus appendBlocks(std::string& content, std::uint64_t size, BlockReading reading, ReadSome&& readSome) {
    const std::size_t block = reading.block;
    // Room for the last, empty read too: the buffer is never moved while it fills.
    if (!reading.onBlock || reading.keepAll) content.reserve(static_cast<std::size_t>(size) + block);
    std::uint64_t total = 0;
    std::size_t walked = 0;  // of content, what onBlock is done with, when it is kept
    for (;;) {
        const std::size_t kept = content.size();
        // A line longer than a block is kept whole: reads that grow with it walk it O(n).
        const std::size_t want = reading.onBlock ? std::max(block, kept - walked) : block;
        content.resize(kept + want);
        const long long n = readSome(content.data() + kept, want);
        content.resize(kept + static_cast<std::size_t>(std::max<long long>(n, 0)));
        if (n < 0) {
            content.clear();
            return ReadStatus::Error;
        }
        total += static_cast<std::uint64_t>(n);
        if (total > kMaxFileSize) {  // grown while being read
            content.clear();
            return ReadStatus::TooLarge;
        }
        if (reading.onBlock && (n > 0 || content.size() > walked)) {
            const std::string_view text = std::string_view(content).substr(walked);
            const std::size_t done = (*reading.onBlock)(text, n == 0);
            if (done > text.size()) {  // the reader has what it wanted
                if (!reading.keepAll) break;
                reading.onBlock = nullptr;
            } else if (reading.keepAll) {
                walked += done;
            } else {
                content.erase(0, done);
            }
        }
        if (n == 0) break;
    }
    return ReadStatus::Ok;
}

}  // namespace quorvel::fs
