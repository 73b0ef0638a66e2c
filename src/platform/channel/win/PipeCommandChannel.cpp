#include "platform/CommandChannel.h"
#include "platform/channel/CommandMessage.h"
#include "platform/channel/win/PipeName.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Clients served at once; one more is turned away at the door.
constexpr int kMaxClients = 16;
constexpr DWORD kReplyWaitMs = 3000;
constexpr DWORD kPipeBuffer = 64 * 1024;

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string systemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = text ? text : "system error " + std::to_string(code);
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

// The SID of the user the process runs as, in its string form.
std::wstring currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring out;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
            out = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return out;
}

// The server's pipe is owned by the user it runs as: a pipe of that name made by
// anyone else is not talked to.
bool ownedByCurrentUser(HANDLE pipe) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool same = false;
    wchar_t* text = nullptr;
    if (owner && ConvertSidToStringSidW(owner, &text)) {
        same = currentUserSid() == text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return same;
}

struct Handle {
    HANDLE h = nullptr;
    explicit Handle(HANDLE handle = nullptr) : h(handle) {}
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Waits for overlapped I/O on pipe until it ends, stop is set or ms pass; what does not
// end is cancelled. The bytes moved, or nothing.
std::optional<DWORD> finish(HANDLE pipe, OVERLAPPED& io, HANDLE stop, DWORD ms) {
    const HANDLE events[] = {io.hEvent, stop};
    DWORD moved = 0;
    if (WaitForMultipleObjects(2, events, FALSE, ms) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &io);
        GetOverlappedResult(pipe, &io, &moved, TRUE);
        return std::nullopt;
    }
    if (!GetOverlappedResult(pipe, &io, &moved, FALSE)) return std::nullopt;
    return moved;
}

// Started overlapped I/O: false when it failed at once.
bool started(BOOL done) { return done || GetLastError() == ERROR_IO_PENDING; }

// What the event loop hands back to a client's thread.
struct Exchange {
    std::mutex mutex;
    std::optional<std::string> reply;
    Handle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

class PipeServer : public QObject, public CommandServer {
public:
    PipeServer(CommandHandler handler, std::wstring name, std::wstring sddl)
        : handler_(std::move(handler)), name_(std::move(name)), sddl_(std::move(sddl)) {}

    bool listen(std::string& failure) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl_.c_str(), SDDL_REVISION_1, &descriptor,
                                                                  nullptr)) {
            failure = "the pipe's access cannot be set: " + systemText(GetLastError());
            return false;
        }
        descriptor_ = descriptor;
        // The run's lock is ours: a pipe of that name already there is someone else's.
        // Looked for first as well, since not every system keeps to the first-instance flag.
        HANDLE probe = CreateFileW(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        const DWORD looked = GetLastError();
        if (probe != INVALID_HANDLE_VALUE || looked != ERROR_FILE_NOT_FOUND) {
            if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
            failure = "another program serves the pipe of this settings file";
            return false;
        }
        HANDLE first = makeInstance(FILE_FLAG_FIRST_PIPE_INSTANCE);
        if (first == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            failure = "the pipe cannot be made: " + systemText(code);
            return false;
        }
        listener_ = std::thread([this, first] { listenLoop(first); });
        return true;
    }

    ~PipeServer() override {
        SetEvent(stop_.h);
        if (listener_.joinable()) listener_.join();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return clients_ == 0; });
        lock.unlock();
        if (descriptor_) LocalFree(descriptor_);
    }

private:
    HANDLE makeInstance(DWORD extra) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor_, FALSE};
        return CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | extra,
                                PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, &attributes);
    }

    void listenLoop(HANDLE pipe) {
        Handle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        while (pipe != INVALID_HANDLE_VALUE) {
            OVERLAPPED io{};
            io.hEvent = connected.h;
            ResetEvent(connected.h);
            bool in = ConnectNamedPipe(pipe, &io) != 0;
            if (!in) {
                const DWORD code = GetLastError();
                if (code == ERROR_PIPE_CONNECTED)
                    in = true;
                else if (code == ERROR_IO_PENDING)
                    in = finish(pipe, io, stop_.h, INFINITE).has_value();
            }
            if (WaitForSingleObject(stop_.h, 0) == WAIT_OBJECT_0) {
                CloseHandle(pipe);
                return;
            }
            if (in && admit()) {
                std::thread([this, pipe] { serve(pipe); }).detach();
            } else {
                DisconnectNamedPipe(pipe);
                CloseHandle(pipe);
            }
            // A failure to make the next one (out of handles) is tried again shortly.
            while ((pipe = makeInstance(0)) == INVALID_HANDLE_VALUE)
                if (WaitForSingleObject(stop_.h, 200) == WAIT_OBJECT_0) return;
        }
    }

    bool admit() {
        std::lock_guard lock(mutex_);
        if (clients_ >= kMaxClients) return false;
        ++clients_;
        return true;
    }

    void serve(HANDLE pipe) {
        talk(pipe);
        CloseHandle(pipe);
        // Nothing of this object is touched once the count is down.
        std::lock_guard lock(mutex_);
        --clients_;
        done_.notify_all();
    }

    void talk(HANDLE pipe) {
        Handle readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        Handle writeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // The whole request within its time, from the connection on.
        const ULONGLONG deadline = GetTickCount64() + kCommandRequestTimeoutMs;
        std::string received;
        std::vector<char> chunk(4 + kMaxCommandRequest + 1);
        Decoding decoding;
        while (decoding.state == Decoding::State::Incomplete) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return;
            OVERLAPPED io{};
            io.hEvent = readEvent.h;
            ResetEvent(readEvent.h);
            const DWORD room = static_cast<DWORD>(chunk.size() - received.size());
            if (!started(ReadFile(pipe, chunk.data(), room, nullptr, &io))) return;
            const auto got = finish(pipe, io, stop_.h, static_cast<DWORD>(deadline - now));
            if (!got || *got == 0) return;
            received.append(chunk.data(), *got);
            decoding = decodeMessage(received, kMaxCommandRequest);
        }
        if (decoding.state == Decoding::State::Refused || decoding.fields.empty()) return;

        auto exchange = std::make_shared<Exchange>();
        auto reply = [exchange](const CommandReply& answer) {
            std::lock_guard lock(exchange->mutex);
            if (exchange->reply) return;
            exchange->reply = encodeReply(answer);
            SetEvent(exchange->ready.h);
        };
        // Out of this thread: the command may show a window with a loop of its own.
        QMetaObject::invokeMethod(
            this, [this, request = decoding.fields, reply] { handler_(request, reply); },
            Qt::QueuedConnection);

        // A read stays pending while the reply is made: it ends when the client goes.
        char spare = 0;
        OVERLAPPED watch{};
        watch.hEvent = readEvent.h;
        ResetEvent(readEvent.h);
        const bool watching = started(ReadFile(pipe, &spare, 1, nullptr, &watch));
        const HANDLE events[] = {exchange->ready.h, stop_.h, readEvent.h};
        const DWORD woken = WaitForMultipleObjects(watching ? 3 : 2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            std::string bytes;
            {
                std::lock_guard lock(exchange->mutex);
                bytes = *exchange->reply;
            }
            OVERLAPPED io{};
            io.hEvent = writeEvent.h;
            if (started(WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &io)) &&
                finish(pipe, io, stop_.h, kReplyWaitMs) && watching) {
                // A client that does not read its reply is let go all the same.
                const HANDLE gone[] = {readEvent.h, stop_.h};
                WaitForMultipleObjects(2, gone, FALSE, kReplyWaitMs);
            }
        }
        if (watching) {
            DWORD moved = 0;
            CancelIoEx(pipe, &watch);
            GetOverlappedResult(pipe, &watch, &moved, TRUE);
        }
    }

    CommandHandler handler_;
    std::wstring name_;
    std::wstring sddl_;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    Handle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread listener_;
    std::mutex mutex_;
    std::condition_variable done_;
    int clients_ = 0;
};

}  // namespace

// Pipe names ignore letter case, as the file system does: the full path is hashed in
// lower case, so that two spellings of one settings file meet.
std::wstring commandPipeName(const std::string& settingsPath) {
    std::wstring path = wide(settingsPath);
    if (const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr); n > 0) {
        std::wstring full(n, L'\0');
        const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
        if (got > 0 && got < n) path = full.substr(0, got);
    }
    if (!path.empty()) CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
    for (wchar_t c : path) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t hex[17];
    std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return L"\\\\.\\pipe\\quorvel-" + std::wstring(hex);
}

CommandServing serveCommands(const std::string& settingsPath, CommandHandler handler) {
    CommandServing serving;
    const std::wstring sid = currentUserSid();
    if (sid.empty()) {
        serving.failure = "the user's identity cannot be read: " + systemText(GetLastError());
        return serving;
    }
    // The user alone, owner and only one let in.
    auto server = std::make_unique<PipeServer>(std::move(handler), commandPipeName(settingsPath),
                                               L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")");
    if (server->listen(serving.failure)) serving.server = std::move(server);
    return serving;
}

CommandSending sendCommand(const std::string& settingsPath, const CommandRequest& request) {
    CommandSending sending;
    const std::wstring name = commandPipeName(settingsPath);
    Handle pipe;
    const ULONGLONG until = GetTickCount64() + 1000;
    for (;;) {
        // Identification only: the server may learn who calls, not act as them.
        pipe.h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe.h != INVALID_HANDLE_VALUE) break;
        const ULONGLONG now = GetTickCount64();
        if (GetLastError() != ERROR_PIPE_BUSY || now >= until) return sending;
        // Every instance taken: the server makes the next one at once.
        WaitNamedPipeW(name.c_str(), static_cast<DWORD>(until - now));
    }
    if (!ownedByCurrentUser(pipe.h)) return sending;
    const std::string bytes = encodeRequest(request);
    DWORD moved = 0;
    sending.outcome = CommandSending::Outcome::NoAnswer;
    if (!WriteFile(pipe.h, bytes.data(), static_cast<DWORD>(bytes.size()), &moved, nullptr) ||
        moved != bytes.size())
        return sending;
    std::string received;
    Decoding decoding;
    char chunk[4096];
    // The reply may wait for the user (the alias dialog): as long as the copy lives.
    while (decoding.state == Decoding::State::Incomplete) {
        if (!ReadFile(pipe.h, chunk, sizeof chunk, &moved, nullptr) || moved == 0) break;
        received.append(chunk, moved);
        decoding = decodeMessage(received, 1 << 20);
    }
    if (decoding.state == Decoding::State::Complete) {
        if (auto reply = replyOf(decoding.fields)) {
            sending.outcome = CommandSending::Outcome::Answered;
            sending.reply = *reply;
        }
    }
    return sending;
}

}  // namespace quorvel
