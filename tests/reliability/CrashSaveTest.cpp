// A save killed at any moment leaves the settings file holding exactly the last save
// that finished or exactly the one that was under way, and the other sections as they
// were. A child process saves again and again; the test kills it with SIGKILL.

#include "ReliabilitySupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <new>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>

namespace quorvel::test {
namespace {

// Under AddressSanitizer every fork is slow; a hundred kills still land all over a save.
#ifdef __SANITIZE_ADDRESS__
constexpr int kKills = 100;
#else
constexpr int kKills = 300;
#endif

// Shared with the child: the number of the last save that returned.
struct Progress {
    std::atomic<int> finished{0};
};

struct KillFigures {
    int kills = 0;
    int foundOld = 0;
    int foundNew = 0;
    int strayTemporaries = 0;
    long long savesFinished = 0;
};

// save(g) writes generation g; identify(doc) names the generation the file holds;
// outside is what the file holds beside the saved section, which must never change.
KillFigures killSavesRepeatedly(const std::string& path, const std::function<void(int)>& save,
                                const std::function<std::optional<int>(const IniDocument&)>& identify,
                                const std::function<std::string(const IniDocument&)>& outside) {
    SettingsFile file(path);
    const std::string before = outside(file.read());
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string name = std::filesystem::path(path).filename().string();

    // Kill moments spread over about two saves, measured here.
    auto t0 = std::chrono::steady_clock::now();
    save(1);
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    const long window = std::max<long>(200, 2 * saveTime.count());

    void* shared =
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        ADD_FAILURE() << "no shared memory for the saver's progress";
        return {};
    }
    auto* progress = new (shared) Progress;
    std::mt19937 random(20261220);
    std::uniform_int_distribution<long> delay(0, window);

    KillFigures figures;
    int onDisk = 1;
    for (int round = 0; round < kKills; ++round) {
        progress->finished = onDisk;
        const int first = onDisk + 1;
        pid_t child = ::fork();
        if (child == 0) {
            try {
                for (int g = first;; ++g) {
                    save(g);
                    progress->finished.store(g);
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        EXPECT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        const int finished = progress->finished.load();
        figures.savesFinished += finished - onDisk;
        const IniDocument doc = file.read();
        const std::optional<int> found = identify(doc);
        if (!found || (*found != finished && *found != finished + 1)) {
            ADD_FAILURE() << "kill " << round << ": the file holds no whole save (last finished " << finished
                          << ")";
            break;
        }
        if (outside(doc) != before) {
            ADD_FAILURE() << "kill " << round << ": the other sections changed";
            break;
        }
        ++(*found == finished ? figures.foundOld : figures.foundNew);
        ++figures.kills;
        onDisk = *found;
        for (const std::string& stray : strayFiles(folder, name)) {
            ++figures.strayTemporaries;
            std::filesystem::remove(folder / stray);
        }
    }
    ::munmap(shared, sizeof(Progress));
    return figures;
}

std::string describe(const KillFigures& f) {
    return std::to_string(f.kills) + " kills survived (" + std::to_string(f.foundOld) + " old, " +
           std::to_string(f.foundNew) + " new), " + std::to_string(f.savesFinished) +
           " whole saves between them, " + std::to_string(f.strayTemporaries) +
           " temporary files left by killed saves";
}

const char* kOtherSections =
    "; kept by hand\n"
    "[Reminder]\n"
    "Time0=09:05\n"
    "Event0=Dentist\n"
    "nombre=1\n"
    "\n"
    "[Window]\n"
    "left=12\n";

TEST(CrashSave, KilledLaunchListSaveLeavesOneWholeList) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOtherSections);
    SettingsFile file(path);
    KillFigures figures = killSavesRepeatedly(
        path, [&](int g) { writeLaunchList(file, launchGeneration(g)); },
        [](const IniDocument& doc) { return launchGenerationOf(readLaunchList(doc)); },
        [](const IniDocument& doc) { return textOutside(doc, {"taskdir"}); });
    EXPECT_EQ(figures.kills, kKills);
    EXPECT_EQ(readBytes(path).find("[Reminder]\nTime0=09:05\nEvent0=Dentist\nnombre=1\n"), 15u);
    recordFigure("launch list save: " + describe(figures));
}

TEST(CrashSave, KilledReminderSaveLeavesOneWholeEventList) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, "[Window]\nleft=12\n");
    SettingsFile file(path);
    writeLaunchList(file, launchGeneration(7, 300));
    KillFigures figures = killSavesRepeatedly(
        path, [&](int g) { reminderGeneration(g).save(file); },
        [](const IniDocument& doc) {
            EventList list;
            list.load(doc);
            return reminderGenerationOf(list);
        },
        [](const IniDocument& doc) { return textOutside(doc, {"Reminder"}); });
    EXPECT_EQ(figures.kills, kKills);
    EXPECT_EQ(readLaunchList(file.read()), launchGeneration(7, 300));
    recordFigure("reminder save: " + describe(figures));
}

}  // namespace
}  // namespace quorvel::test
