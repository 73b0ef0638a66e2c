// Two processes saving the launch list into the same file at once: whatever the file
// holds at any moment is one whole save of one of them, never a mix.

#include "ReliabilitySupport.h"

#include "common/Failure.h"

#include <sys/wait.h>

namespace quorvel::test {
namespace {

constexpr int kSavesEach = 150;
constexpr std::size_t kBase = 800;

TEST(ConcurrentSave, EveryReadIsOneWholeSaveOfOneProcess) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, "[Reminder]\nTime0=07:30\nEvent0=Run\nnombre=1\n");
    SettingsFile file(path);
    const std::string outsideBefore = textOutside(file.read(), {"taskdir"});

    // Process 1 saves the odd generations, process 2 the even ones.
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    pid_t savers[2];
    for (int p = 0; p < 2; ++p) {
        savers[p] = ::fork();
        if (savers[p] == 0) {
            char go;
            ::close(pipes[1]);
            if (::read(pipes[0], &go, 1) != 1) ::_exit(4);
            // A save that finds the file replaced since its own read fails and touches
            // nothing; pressed again, it goes through.
            for (int s = 0; s < kSavesEach; ++s) {
                for (int attempt = 0;; ++attempt) {
                    try {
                        writeLaunchList(file, launchGeneration(2 * s + 1 + p, kBase));
                        break;
                    } catch (const Failure&) {
                        if (attempt == 1000) ::_exit(3);
                    } catch (...) {
                        ::_exit(3);
                    }
                }
            }
            ::_exit(0);
        }
        ASSERT_GT(savers[p], 0);
    }
    ::close(pipes[0]);
    ASSERT_EQ(::write(pipes[1], "gg", 2), 2);  // both start together
    ::close(pipes[1]);

    int reads = 0, seenFromEach[2] = {0, 0};
    int status[2] = {0, 0};
    bool done[2] = {false, false};
    while (!done[0] || !done[1]) {
        const IniDocument doc = file.read();
        const std::vector<LaunchEntry> list = readLaunchList(doc);
        if (!list.empty()) {
            std::optional<int> g = launchGenerationOf(list, kBase);
            ASSERT_TRUE(g) << "read " << reads << " holds no whole save";
            ++seenFromEach[(*g + 1) % 2];
        }
        ASSERT_EQ(textOutside(doc, {"taskdir"}), outsideBefore) << "read " << reads;
        ++reads;
        for (int p = 0; p < 2; ++p)
            if (!done[p]) done[p] = ::waitpid(savers[p], &status[p], WNOHANG) == savers[p];
    }
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(WIFEXITED(status[p]) && WEXITSTATUS(status[p]) == 0)
            << "saver " << p + 1 << ": " << status[p];
    std::optional<int> last = launchGenerationOf(readLaunchList(file.read()), kBase);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == 2 * kSavesEach - 1 || *last == 2 * kSavesEach)
        << "the last save of neither: " << *last;
    EXPECT_EQ(strayFiles(folder.path(), "quorvel.ini"), std::vector<std::string>{});
    recordFigure("concurrent saves: 2 x " + std::to_string(kSavesEach) + " saves, " + std::to_string(reads) +
                 " reads in between, each one whole save (" + std::to_string(seenFromEach[0]) +
                 " of process 1, " + std::to_string(seenFromEach[1]) + " of process 2)");
}

}  // namespace
}  // namespace quorvel::test
