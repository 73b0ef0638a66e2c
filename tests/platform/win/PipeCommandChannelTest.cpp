// The command channel's named pipe: a server and client of the same settings file.
#include "platform/CommandChannel.h"
#include "platform/channel/win/PipeName.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

// A raw client of the pipe, which sends what it is told and no more.
struct RawClient {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    explicit RawClient(const std::wstring& name) {
        for (int i = 0; i < 50 && pipe == INVALID_HANDLE_VALUE; ++i) {
            pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            if (pipe == INVALID_HANDLE_VALUE) WaitNamedPipeW(name.c_str(), 100);
        }
    }
    ~RawClient() {
        if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
    }
    void write(const std::string& bytes) {
        DWORD moved = 0;
        WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &moved, nullptr);
    }
    // Blocks until the server ends the connection; true when it sent nothing before.
    bool endsUnanswered() {
        char byte = 0;
        DWORD moved = 0;
        return !ReadFile(pipe, &byte, 1, &moved, nullptr) || moved == 0;
    }
};

// Runs the event loop until the work done off it is over.
template <typename T>
T pumpUntil(QCoreApplication& app, std::future<T>& work, int ms = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (work.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && waited.elapsed() < ms)
        app.processEvents(QEventLoop::AllEvents, 20);
    return work.get();
}

}  // namespace

TEST(PipeCommandChannel, AnswersTheSameSettingsFileOnlyAndLetsBadClientsGo) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    test::TempFolder home;
    const std::string ini = home.file("quorvel.ini");
    test::writeBytes(ini, "");

    EXPECT_EQ(sendCommand(ini, {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
    std::vector<CommandRequest> seen;
    CommandServing serving = serveCommands(ini, [&](const CommandRequest& request, auto reply) {
        seen.push_back(request);
        reply({request.size() == 1 ? 0 : 1, request.front(), "err"});
    });
    ASSERT_TRUE(serving.server) << serving.failure;
    // The name is the run's: a second server of it is refused.
    EXPECT_FALSE(serveCommands(ini, [](const CommandRequest&, auto reply) { reply({}); }).server);

    const std::wstring pipe = commandPipeName(ini);
    // One that says a huge length is cut off at once, while the event loop is not run.
    {
        RawClient huge(pipe);
        ASSERT_NE(huge.pipe, INVALID_HANDLE_VALUE);
        huge.write(std::string("\x06\0\0\0", 4));
        EXPECT_TRUE(huge.endsUnanswered());
    }
    // Sixteen that never write fill the door: the next is turned away, and they are let
    // go after their time.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 16; ++i) {
        silent.push_back(std::make_unique<RawClient>(pipe));
        ASSERT_NE(silent.back()->pipe, INVALID_HANDLE_VALUE) << i;
    }
    auto turnedAway = std::async(std::launch::async, [&] { return sendCommand(ini, {"menu"}).outcome; });
    EXPECT_EQ(pumpUntil(app, turnedAway), CommandSending::Outcome::NoAnswer);
    auto letGo = std::async(std::launch::async, [&] {
        return std::all_of(silent.begin(), silent.end(), [](auto& c) { return c->endsUnanswered(); });
    });
    EXPECT_TRUE(pumpUntil(app, letGo, kCommandRequestTimeoutMs + 10000));
    EXPECT_TRUE(seen.empty());

    // The same file in other letters is the same settings file.
    std::string upper = ini;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    auto sent = std::async(std::launch::async, [&] { return sendCommand(upper, {"add", "C:\\a b", "x"}); });
    const CommandSending sending = pumpUntil(app, sent);
    ASSERT_EQ(sending.outcome, CommandSending::Outcome::Answered);
    EXPECT_EQ(sending.reply.status, 1);
    EXPECT_EQ(sending.reply.out, "add");
    EXPECT_EQ(sending.reply.err, "err");
    EXPECT_EQ(seen, (std::vector<CommandRequest>{{"add", "C:\\a b", "x"}}));

    // Another settings file has no copy running, nor this one once the server is gone.
    test::writeBytes(home.file("other.ini"), "");
    EXPECT_EQ(sendCommand(home.file("other.ini"), {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
    serving.server.reset();
    EXPECT_EQ(sendCommand(ini, {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
}
