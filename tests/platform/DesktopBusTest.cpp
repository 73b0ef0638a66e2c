// The desktop notification against recording notification servers on a private
// session bus of the test's own (dbus-daemon).
#include "platform/dbus/DesktopBus.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/types.h>

namespace {

const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Runs the event loop until done() or five seconds have passed.
template <class Done>
bool waitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A notification server that tells the capabilities it was given and notes every
// body it is sent.
class RecordingServer : public QDBusVirtualObject {
public:
    RecordingServer(const QString& address, const QString& connection, QStringList capabilities)
        : bus_(QDBusConnection::connectToBus(address, connection)), capabilities_(std::move(capabilities)) {
        EXPECT_TRUE(bus_.registerVirtualObject(kPath, this));
        EXPECT_TRUE(bus_.registerService(kName));
    }
    ~RecordingServer() override {
        bus_.unregisterService(kName);
        bus_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(bus_.name());
    }
    QString uniqueName() const { return bus_.baseService(); }

    QStringList bodies;
    QStringList summaries;
    QList<uint> closed;  // the numbers of the notifications withdrawn
    int capabilityQuestions = 0;
    bool holdAnswers = false;  // Notify answered only by answerHeld()

    void answerHeld() {
        for (const QDBusMessage& answer : held_) bus_.send(answer);
        held_.clear();
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetCapabilities")) {
            ++capabilityQuestions;
            connection.send(message.createReply(QVariant(capabilities_)));
            return true;
        }
        if (message.member() == QLatin1String("Notify")) {
            const QList<QVariant> args = message.arguments();
            summaries << args.value(3).toString();
            bodies << args.value(4).toString();
            // Numbered from 100, so that no number is mistaken for the program's own keys.
            const QDBusMessage answer =
                message.createReply(QVariant::fromValue(static_cast<uint>(99 + bodies.size())));
            if (holdAnswers)
                held_ << answer;
            else
                connection.send(answer);
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification")) {
            closed << message.arguments().value(0).toUInt();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    QList<QDBusMessage> held_;
};

class DesktopNotification : public ::testing::Test {
protected:
    // One bus for the test program: the program's session bus is made once.
    static void SetUpTestSuite() {
        FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        ASSERT_NE(daemon, nullptr);
        char line[1024] = {};
        if (std::fgets(line, sizeof line, daemon)) address = QString::fromUtf8(line).trimmed();
        if (std::fgets(line, sizeof line, daemon)) daemonPid = std::atoi(line);
        ::pclose(daemon);
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon gave no address";
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    static void TearDownTestSuite() {
        if (daemonPid > 0) ::kill(daemonPid, SIGTERM);
    }

    // Until the program's own connection has seen the server take the name.
    static void waitForOwner(const QString& owner) {
        ASSERT_TRUE(waitFor(
            [&] { return QDBusConnection::sessionBus().interface()->serviceOwner(kName).value() == owner; }));
        QElapsedTimer clock;  // and for the signal of the change to be delivered
        clock.start();
        while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static inline QString address;
    static inline pid_t daemonPid = 0;
};

TEST_F(DesktopNotification, TheBodyIsEscapedOnlyForAServerThatReadsMarkupAskedOncePerServer) {
    const QString note = QStringLiteral("07:42 --> <b>x</b> <a href=x>click me</a> &lt;b&gt; 'q' \"r\"");
    {
        RecordingServer plain(address, "plain", {"body", "actions"});
        waitForOwner(plain.uniqueName());
        quorvel::notifyDesktop("Quorvel 1.0 Reminder", note);
        quorvel::notifyDesktop("Quorvel 1.0 Reminder", "07:42 --> Call back");
        ASSERT_TRUE(waitFor([&] { return plain.bodies.size() == 2; }));
        EXPECT_EQ(plain.bodies, QStringList({note, "07:42 --> Call back"}));
        EXPECT_EQ(plain.summaries, QStringList({"Quorvel 1.0 Reminder", "Quorvel 1.0 Reminder"}));
        quorvel::notifyDesktop("Quorvel 1.0 Reminder", "07:43 --> Later");
        ASSERT_TRUE(waitFor([&] { return plain.bodies.size() == 3; }));
        EXPECT_EQ(plain.capabilityQuestions, 1);
    }
    // Another server takes the name: it is asked anew.
    RecordingServer markup(address, "markup", {"body", "body-markup", "body-hyperlinks"});
    waitForOwner(markup.uniqueName());
    quorvel::notifyDesktop("Quorvel 1.0 Reminder", note);
    ASSERT_TRUE(waitFor([&] { return markup.bodies.size() == 1; }));
    EXPECT_EQ(markup.bodies[0],
              "07:42 --&gt; &lt;b&gt;x&lt;/b&gt; &lt;a href=x&gt;click me&lt;/a&gt; &amp;lt;b&amp;gt; "
              "&apos;q&apos; &quot;r&quot;");
    EXPECT_EQ(markup.capabilityQuestions, 1);
}

TEST_F(DesktopNotification, AWithdrawnNotificationIsClosedByItsOwnNumberAlsoBeforeTheServerTellsIt) {
    RecordingServer server(address, "closing", {"body"});
    waitForOwner(server.uniqueName());
    const quorvel::DesktopNotice first = quorvel::notifyDesktop("Quorvel 1.0 Reminder", "10:01 --> Dentist");
    const quorvel::DesktopNotice second =
        quorvel::notifyDesktop("Quorvel 1.0 Reminder", "10:02 --> Call back");
    ASSERT_TRUE(waitFor([&] { return server.bodies.size() == 2; }));
    EXPECT_NE(first, second);
    quorvel::withdrawDesktopNotice(second);
    ASSERT_TRUE(waitFor([&] { return !server.closed.isEmpty(); }));
    EXPECT_EQ(server.closed, QList<uint>({101}));

    // Withdrawn while the server still has to tell its number: closed once it does.
    server.holdAnswers = true;
    const quorvel::DesktopNotice third = quorvel::notifyDesktop("Quorvel 1.0 Reminder", "10:03 --> Lunch");
    ASSERT_TRUE(waitFor([&] { return server.bodies.size() == 3; }));
    quorvel::withdrawDesktopNotice(third);
    quorvel::withdrawDesktopNotice(third);  // twice: closed once
    server.answerHeld();
    ASSERT_TRUE(waitFor([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed, QList<uint>({101, 102}));

    // Nothing else is closed, and a key of nothing sent withdraws nothing.
    quorvel::withdrawDesktopNotice(0);
    quorvel::withdrawDesktopNotice(third + 100);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(server.closed, QList<uint>({101, 102}));
    quorvel::withdrawDesktopNotice(first);
    ASSERT_TRUE(waitFor([&] { return server.closed.size() == 3; }));
    EXPECT_EQ(server.closed.last(), 100u);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
