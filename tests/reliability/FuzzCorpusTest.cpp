// Every input of the fuzz corpus, the seeds and the inputs that once found a fault,
// run through its target's body: a property that does not hold aborts the test.

#include "../../fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvel::test {
namespace {

struct Target {
    const char* folder;
    void (*body)(std::string_view);
};

const Target kTargets[] = {
    {"ini_reader", fuzz::iniReader},
    {"launch_menu", fuzz::launchMenu},
    {"reminder_load", fuzz::reminderLoad},
    {"working_list", fuzz::workingList},
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.folder; }

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheProperties) {
    const std::filesystem::path folder = std::filesystem::path(QUORVEL_FUZZ_CORPUS) / GetParam().folder;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        GetParam().body(bytes.str());
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no corpus in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
}  // namespace quorvel::test
