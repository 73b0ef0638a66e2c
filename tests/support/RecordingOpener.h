#pragma once
// A PATH of the test's own, whose one folder holds a recording xdg-open and whatever
// other recording programs the test adds: nothing real is ever opened or started.

#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::test {

// Records how it was started: its $0, then each argument ended by a NUL byte. The PATH
// holds nothing else, so mv is named by its place.
inline const char* const kRecorder =
    "#!/bin/sh\n"
    "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > "
    "\"$QUORVEL_TEST_RECORD.part\"\n"
    "/bin/mv \"$QUORVEL_TEST_RECORD.part\" \"$QUORVEL_TEST_RECORD\"\n";

struct Started {
    std::string program;
    std::vector<std::string> args;
};

inline void makeExecutable(const std::string& path, const std::string& script) {
    writeBytes(path, script);
    ::chmod(path.c_str(), 0755);
}

class RecordingOpener : public ::testing::Test {
protected:
    RecordingOpener() {
        std::filesystem::create_directory(bin);
        recording("xdg-open");
    }

    // A recording program of this name on the PATH.
    void recording(const std::string& name) { makeExecutable(bin + "/" + name, kRecorder); }

    // What the started program recorded; waits for it at most ten seconds.
    Started started() {
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string bytes = readBytes(record);
        std::filesystem::remove(record);
        Started s;
        auto nl = bytes.find('\n');
        if (nl == std::string::npos) return s;
        s.program = bytes.substr(0, nl);
        for (size_t at = nl + 1; at < bytes.size();) {
            auto end = bytes.find('\0', at);
            s.args.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return s;
    }

    TempFolder folder;
    const std::string bin = folder.file("bin");
    const std::string record = folder.file("record");
    const ScopedVariable searchPath{"PATH", bin};
    const ScopedVariable recordVariable{"QUORVEL_TEST_RECORD", record};
};

}  // namespace quorvel::test
