/*
 * Turns the three public ways to read a file into settings for readFile, which opens, checks and
 * reads it.
 */
#include "common/FileSystem.h"

#include "platform/storage/FileReading.h"

namespace quorvel::fs {

ReadStatus readWholeFile(const std::string& path, std::string& content, FileIdentity* identity) {
    return readFile(path, content, identity, BlockReading{});
}

ReadStatus readInBlocks(const std::string& path, std::string& buffer, const BlockVisit& onBlock,
                        std::size_t blockSize, FileIdentity* identity) {
    // With 0 the first read would ask for nothing and pass for the end of the file.
    const std::size_t block = std::max<std::size_t>(blockSize, 1);
    // With keepAll false, what onBlock is done with is erased before the next read, leaving only
    // the unfinished tail.
    const ReadStatus status = readFile(path, buffer, identity, BlockReading{&onBlock, block, false});
    // Grown for a line far longer than a block: given back rather than kept for the run.
    if (buffer.capacity() > 16 * std::max(block, kReadBlock)) std::string().swap(buffer);
    return status;
}

ReadStatus readWholeFile(const std::string& path, std::string& content, const BlockVisit& onBlock,
                         std::size_t blockSize, FileIdentity* identity) {
    return readFile(path, content, identity,
                    BlockReading{&onBlock, std::max<std::size_t>(blockSize, 1), true});
}

}  // namespace quorvel::fs
