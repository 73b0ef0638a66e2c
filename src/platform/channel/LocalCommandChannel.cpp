/*
 * Carries one command per connection over local sockets, with a serving and a sending side. The
 * server accepts a client, gathers its bytes until decodeMessage finds them complete, and hands
 * the request to the handler from the event loop; the reply callback then writes the answer and
 * disconnects. The sender blocks instead: it tries the same places in the same order, stays with
 * the first that accepts, and waits there for the reply. Both sides derive the socket paths from
 * the settings path, which must therefore be the same for them to meet.
 */
#include "platform/CommandChannel.h"
#include "platform/channel/CommandMessage.h"
#include "platform/posix/RunPlaces.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace quorvel {

namespace {

// Clients served at once; one more is turned away at the door.
constexpr int kMaxClients = 16;
constexpr int kReplyWaitMs = 3000;

std::string toStd(const QByteArray& bytes) { return std::string(bytes.constData(), bytes.size()); }

// Strictly less, because the terminating NUL needs a place in sun_path too.
bool fitsSocketName(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

// The connecting process's user, as the kernel tells it: no name or file decides.
bool sameUser(qintptr fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

class LocalServer : public QObject, public CommandServer {
public:
    explicit LocalServer(CommandHandler handler) : handler_(std::move(handler)) {}

    bool listen(const std::string& path, std::string& failure) {
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // The run's lock is ours: a socket left under the name is an earlier run's. Any
        // other file there is the user's, and kept.
        struct stat st {};
        // lstat looks at the name itself: a symbolic link to a socket counts as a file that is no
        // socket and is kept.
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISSOCK(st.st_mode)) {
                failure = path + ": a file that is no socket has its name";
                delete server;
                return false;
            }
            QLocalServer::removeServer(QString::fromStdString(path));
        }
        if (!server->listen(QString::fromStdString(path))) {
            failure = path + ": " + server->errorString().toStdString();
            delete server;
            return false;
        }
        connect(server, &QLocalServer::newConnection, this, [this, server] { accept(server); });
        // Only paths this server really listens on are noted, so the destructor never removes a
        // file that was left in place above.
        paths_.push_back(path);
        return true;
    }

    ~LocalServer() override {
        for (const std::string& path : paths_) QFile::remove(QString::fromStdString(path));
    }

private:
    void accept(QLocalServer* server) {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            if (clients_ >= kMaxClients || !sameUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++clients_;
            // Counted down when the socket object goes, which covers both a normal disconnect and
            // a drop.
            connect(socket, &QObject::destroyed, this, [this] { --clients_; });
            serve(socket);
        }
    }

    void serve(QLocalSocket* socket) {
        // Shared with the readyRead handler, so the bytes gathered live as long as that
        // connection.
        auto buffer = std::make_shared<std::string>();
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { drop(socket); });
        deadline->start(kCommandRequestTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer, deadline] {
            if (buffer->size() > 4 + kMaxCommandRequest) return;  // answered or dropped already
            *buffer += toStd(socket->read(4 + kMaxCommandRequest + 1 - buffer->size()));
            const Decoding decoding = decodeMessage(*buffer, kMaxCommandRequest);
            if (decoding.state == Decoding::State::Incomplete) return;
            // At this size the check at the top returns for any later bytes, so a connection
            // starts at most one command.
            buffer->assign(4 + kMaxCommandRequest + 1, '\0');  // nothing more is read
            socket->readAll();
            if (decoding.state == Decoding::State::Refused || decoding.fields.empty()) {
                drop(socket);
                return;
            }
            // The time limit covers only the sending of the request; the handler may take as long
            // as the user needs.
            deadline->stop();
            // The reply can come long after the client has left. The guarded pointer is null once
            // the socket is deleted, and the answer is then discarded.
            QPointer<QLocalSocket> client(socket);
            auto reply = [client](const CommandReply& answer) {
                if (!client) return;
                const std::string bytes = encodeReply(answer);
                client->write(bytes.data(), static_cast<qint64>(bytes.size()));
                client->disconnectFromServer();
                // A client that does not read its reply is let go all the same.
                QTimer::singleShot(kReplyWaitMs, client, [client] {
                    if (client) drop(client);
                });
            };
            // Out of the socket's handler: the command may show a window with a loop of its own.
            QTimer::singleShot(0, this,
                               [this, request = decoding.fields, reply] { handler_(request, reply); });
        });
        // Bytes that came before the handler was connected would raise no new signal, so it is run
        // once by hand. With nothing to read, the message is just incomplete.
        socket->readyRead();
    }

    static void drop(QLocalSocket* socket) {
        socket->abort();
        socket->deleteLater();
    }

    CommandHandler handler_;
    std::vector<std::string> paths_;
    int clients_ = 0;
};

}  // namespace

CommandServing serveCommands(const std::string& settingsPath, CommandHandler handler) {
    CommandServing serving;
    auto server = std::make_unique<LocalServer>(std::move(handler));
    bool any = false;
    std::string failure = "no folder of the user's alone to hold it";
    for (const std::string& path : runFilePlaces(settingsPath, ".sock")) {
        if (!fitsSocketName(path)) {
            failure = path + ": the path is too long for a socket";
            continue;
        }
        // listen stands first so that it runs for every place; the other way round, the first
        // success would skip the rest. One place that works is enough.
        any = server->listen(path, failure) || any;
    }
    if (any)
        serving.server = std::move(server);
    else
        serving.failure = failure;
    return serving;
}

CommandSending sendCommand(const std::string& settingsPath, const CommandRequest& request) {
    CommandSending sending;
    for (const std::string& path : runFilePlaces(settingsPath, ".sock")) {
        if (!fitsSocketName(path)) continue;
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(path));
        // A leftover socket that nobody serves fails here, and the next place is tried.
        if (!socket.waitForConnected(1000)) continue;
        const std::string bytes = encodeRequest(request);
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        std::string received;
        Decoding decoding;
        // The reply may wait for the user (the alias dialog): as long as the copy lives.
        while (decoding.state == Decoding::State::Incomplete) {
            // A failed wait is the end only when nothing is left to read: a reply may arrive
            // together with the disconnect.
            if (!socket.waitForReadyRead(-1) && socket.bytesAvailable() == 0) break;
            received += toStd(socket.readAll());
            decoding = decodeMessage(received, 1 << 20);
        }
        // Set before the reply is looked at, so one cut short or malformed still counts as a copy
        // reached.
        sending.outcome = CommandSending::Outcome::NoAnswer;
        if (decoding.state == Decoding::State::Complete) {
            if (auto reply = replyOf(decoding.fields)) {
                sending.outcome = CommandSending::Outcome::Answered;
                sending.reply = *reply;
            }
        }
        return sending;
    }
    // No place accepted a connection, so the outcome is still its default, NoneRuns.
    return sending;
}

}  // namespace quorvel
