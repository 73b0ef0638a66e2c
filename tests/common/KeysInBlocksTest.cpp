// The keys read from a file block by block are the keys of the whole file's bytes, wherever
// the blocks happen to cut it, whether the blocks are dropped once walked or kept.

#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvel;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Gives the expected result for the block readers by walking bytes already in memory. The key is
// stored before the count is tested, so a stopAfter of 1 yields one key and then asks the walk to
// end.
Keys keysOfBytes(std::string_view bytes, std::string_view section, std::size_t stopAfter) {
    Keys keys;
    ini_lines::forEachKeyIn(bytes, section, [&](const IniDocument::KeyValue& kv) {
        keys.emplace_back(kv.key, kv.value);
        return keys.size() < stopAfter;
    });
    return keys;
}

// Read by blocks that are dropped once walked, or kept as the whole file.
Keys keysOfFile(const std::string& path, std::string_view section, std::size_t stopAfter, std::size_t block,
                fs::ReadStatus& status, std::string* whole = nullptr) {
    Keys keys;
    // Starts with old text so that a reader which failed to clear its buffer would show it as
    // wrong keys.
    std::string buffer = "left over from an earlier read";
    auto visit = [&](const IniDocument::KeyValue& kv) {
        // Keys holds its own strings, so the pairs stay valid after the block they were read from
        // is dropped.
        keys.emplace_back(kv.key, kv.value);
        return keys.size() < stopAfter;
    };
    // A non-null whole selects the reader that keeps the file, and buffer is then left unused.
    status = whole ? ini_lines::forEachKeyReadingAll(path, *whole, section, visit, block)
                   : ini_lines::forEachKeyInFile(path, buffer, section, visit, block);
    return keys;
}

}  // namespace

TEST(KeysInBlocks, EveryCutOfTheFileGivesTheKeysOfItsBytes) {
    // Longer than the 64-byte block, so at that size the value spans at least five blocks and has
    // to be joined again.
    const std::string longValue(300, 'v');
    const std::vector<std::string> files = {
        "",
        "a",
        "\xEF\xBB",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBFk=v",
        "[taskdir]\nnombre=2\nmenu0=a\nPath0=/a\nmenu1=b\nPath1=/b\n",
        "[TASKDIR]\r\nNombre=1\r\nmenu0=a\r\nPath0=C:\\a\r\n[Reminder]\r\nx=1\r\n",
        "[taskdir]\rmenu0=a\rpath0=/a\r\rmenu1=b\r",          // old Mac line ends
        "[taskdir]\r\n\r\nmenu0=a\r\r\npath0=/a\n\rmenu1=b",  // mixed, no final end
        "k0=before\n[other]\nmenu0=x\n[taskdir]\n menu0 = \"a\" \n;c=d\npath0 ='q'\n[taskdir]\nmenu0=z\n",
        "[taskdir]\nmenu0=" + longValue + "\npath0=" + longValue + "\r\nmenu1=\x1a\x01v\x01\n=v\nk=\n k\n",
        "[taskdir\nmenu0=no header\n[ taskdir ]\nmenu0=yes\n",
        // Brackets that open no section before the one that counts.
        "k=[taskdir]\n x [taskdir]\n[other]=1\n;[taskdir]\n\t\x1a [Taskdir] \nmenu0=a\n",
        "\xEF\xBB\xBF[taskdir]\nmenu0=after the mark\n",
        "a=1\r[taskdir]\rmenu0=lone CR\r\n[ other\n[other]\nk=v\n",
        "[taskdir] ; no\n[taskdir]x]\nmenu0=y\n[taskdir]\nmenu0=z\n[",
    };
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (const std::string& file : files) {
        // The path is the same on every turn, so the new bytes have to replace the previous file
        // entirely.
        writeBytes(path, file);
        for (const std::string section : {"taskdir", "", "other"}) {
            for (std::size_t stopAfter : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
                // Depends on the section and the stop but not on the block size, so one result
                // serves all six sizes and both readers.
                const Keys expected = keysOfBytes(file, section, stopAfter);
                // Blocks of 1 cut between all neighbouring bytes, so also inside "\r\n" and the
                // three-byte mark EF BB BF, while 65536 holds any of these files in one block.
                for (std::size_t block : {1u, 2u, 3u, 7u, 64u, 65536u}) {
                    SCOPED_TRACE(testing::PrintToString(file) + " [" + section + "] stop after " +
                                 std::to_string(stopAfter) + ", blocks of " + std::to_string(block));
                    fs::ReadStatus status{};
                    EXPECT_EQ(keysOfFile(path, section, stopAfter, block, status), expected);
                    EXPECT_EQ(status, fs::ReadStatus::Ok);
                    // The old text must be replaced and not appended to, or the comparison with
                    // the file's bytes below fails.
                    std::string whole = "left over";
                    EXPECT_EQ(keysOfFile(path, section, stopAfter, block, status, &whole), expected);
                    EXPECT_EQ(status, fs::ReadStatus::Ok);
                    EXPECT_EQ(whole, file);  // read to its end, also where the walk stopped
                }
            }
        }
    }
}

TEST(KeysInBlocks, AFileThatCannotBeReadIsSaidSo) {
    TempFolder folder;
    fs::ReadStatus status{};
    EXPECT_TRUE(keysOfFile(folder.file("missing.ini"), "taskdir", 1000, 4096, status).empty());
    EXPECT_EQ(status, fs::ReadStatus::Missing);
    // The folder itself is given as the path, and only the status matters here. The variable still
    // holds Missing from the read above, so the check passes only if this call sets it anew.
    keysOfFile(folder.path().string(), "taskdir", 1000, 4096, status);
    EXPECT_EQ(status, fs::ReadStatus::NotAFile);
}
