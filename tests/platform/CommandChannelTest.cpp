// The command channel's local sockets: a server and client of the same settings file.
#include "platform/CommandChannel.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <string>

using namespace quorvel;

TEST(CommandChannel, AnswersTheSameSettingsFileOnlyAndLetsBadClientsGo) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    // The local sockets of Qt need an application object for their events, and it must outlive the
    // server and both clients.
    QCoreApplication app(argc, argv);
    test::TempFolder runtime, home;
    ::chmod(runtime.path().c_str(), 0700);
    // Points the channel at a folder of the test's own, so that it neither meets nor disturbs a
    // copy running for the user.
    test::ScopedVariable place("XDG_RUNTIME_DIR", runtime.path().string());
    const std::string ini = home.file("quorvel.ini");
    test::writeBytes(ini, "");

    EXPECT_EQ(sendCommand(ini, {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
    std::vector<CommandRequest> seen;
    // Echoes the first field as the output, with status 0 for a request of one field and 1
    // otherwise, so the reply shows which request it answers.
    CommandServing serving = serveCommands(ini, [&](const CommandRequest& request, auto reply) {
        seen.push_back(request);
        reply({request.size() == 1 ? 0 : 1, request.front(), "err"});
    });
    ASSERT_TRUE(serving.server) << serving.failure;

    // Bad clients first: one that says a huge length, one that never writes.
    QLocalSocket huge, silent;
    for (QLocalSocket* socket : {&huge, &silent}) {
        // The test doesn't know the socket's file name, so it looks for the .sock file in the
        // runtime folder, which was empty before the server started.
        const auto entries = std::filesystem::directory_iterator(runtime.path());
        for (const auto& entry : entries)
            if (entry.path().extension() == ".sock")
                socket->connectToServer(QString::fromStdString(entry.path()));
        ASSERT_TRUE(socket->waitForConnected(1000));
    }
    // Only the length of a message, high byte first: 0x06000000 announces 100,663,296 bytes, and
    // none of them follow.
    huge.write("\x06\0\0\0", 4);
    huge.flush();

    // sendCommand() waits for its answer, while the server answers from this thread's event loop.
    // Called here directly, the two would wait for each other, so the client gets its own thread.
    auto sent = std::async(std::launch::async, [&] { return sendCommand(ini, {"manage"}); });
    QElapsedTimer waited;
    waited.start();
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           waited.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 20);
    const CommandSending sending = sent.get();
    ASSERT_EQ(sending.outcome, CommandSending::Outcome::Answered);
    EXPECT_EQ(sending.reply.status, 0);
    EXPECT_EQ(sending.reply.out, "manage");
    EXPECT_EQ(sending.reply.err, "err");
    EXPECT_EQ(seen, std::vector<CommandRequest>{{"manage"}});

    // The huge one is cut off at once, the silent one after its time.
    waited.restart();
    // The limit is the server's own timeout for a request plus five seconds of slack. The short
    // waits let each client socket notice that it was closed.
    while ((huge.state() != QLocalSocket::UnconnectedState ||
            silent.state() != QLocalSocket::UnconnectedState) &&
           waited.elapsed() < kCommandRequestTimeoutMs + 5000) {
        app.processEvents(QEventLoop::AllEvents, 20);
        huge.waitForDisconnected(10);
        silent.waitForDisconnected(10);
    }
    EXPECT_EQ(huge.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(silent.state(), QLocalSocket::UnconnectedState);
    // Still only "manage": neither bad client reached the handler.
    EXPECT_EQ(seen.size(), 1u);

    // Another settings file has no copy running.
    test::writeBytes(home.file("other.ini"), "");
    EXPECT_EQ(sendCommand(home.file("other.ini"), {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
    // Destroying the server ends the serving, and the same settings file then counts as having no
    // running copy.
    serving.server.reset();
    EXPECT_EQ(sendCommand(ini, {"menu"}).outcome, CommandSending::Outcome::NoneRuns);
}

TEST(CommandChannel, KeepsAFileOfTheUsersUnderItsNameAndServesElsewhere) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    test::TempFolder home;
    const std::string ini = home.file("quorvel.ini");
    test::writeBytes(ini, "");
    // Takes the name that the socket would get beside the settings file.
    test::writeBytes(ini + ".sock", "mine");
    {
        // "none" isn't an absolute path, so no runtime folder is usable and only the occupied
        // place is left. The server has to give up instead of replacing the file.
        test::ScopedVariable place("XDG_RUNTIME_DIR", "none");
        CommandServing serving = serveCommands(ini, [](const CommandRequest&, auto reply) { reply({}); });
        EXPECT_FALSE(serving.server);
        EXPECT_NE(serving.failure.find("no socket"), std::string::npos) << serving.failure;
    }
    std::ifstream kept(ini + ".sock");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}
