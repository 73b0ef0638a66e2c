/*
 * Turns requests and replies into framed bytes and back. Both directions share one frame, so a
 * reply differs from a request only in having exactly three fields. A receiver calls decodeMessage
 * again on everything received so far until the state is no longer Incomplete; the client then
 * passes the fields to replyOf.
 */
#include "platform/channel/CommandMessage.h"

#include <charconv>
#include <cstdint>

namespace quorvel {

namespace {

std::string framed(const std::vector<std::string>& fields) {
    std::string payload;
    for (const std::string& field : fields) {
        payload += field;
        payload += '\0';
    }
    const auto n = static_cast<std::uint32_t>(payload.size());
    // The fields "add" and "x" make a payload of 6 bytes, so the header is 0, 0, 0, 6 and the
    // message 10 bytes long.
    std::string bytes{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)};
    return bytes + payload;
}

}  // namespace

std::string encodeRequest(const CommandRequest& request) { return framed(request); }

std::string encodeReply(const CommandReply& reply) {
    return framed({std::to_string(reply.status), reply.out, reply.err});
}

Decoding decodeMessage(const std::string& bytes, std::size_t limit) {
    Decoding decoding;
    if (bytes.size() < 4) return decoding;
    std::uint32_t n = 0;
    // Without the unsigned cast a byte from 0x80 up could be sign-extended and spoil the higher
    // bytes.
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
    if (n > limit || bytes.size() > 4 + static_cast<std::size_t>(n)) {
        decoding.state = Decoding::State::Refused;
        return decoding;
    }
    if (bytes.size() < 4 + static_cast<std::size_t>(n)) return decoding;
    // The closing NUL guarantees that each find below succeeds.
    if (n > 0 && bytes.back() != '\0') {
        decoding.state = Decoding::State::Refused;
        return decoding;
    }
    std::size_t start = 4;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        decoding.fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    decoding.state = Decoding::State::Complete;
    return decoding;
}

std::optional<CommandReply> replyOf(const std::vector<std::string>& fields) {
    if (fields.size() != 3) return std::nullopt;
    CommandReply reply;
    const std::string& status = fields[0];
    const auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), reply.status);
    // from_chars stops at the first character that is no digit, so "1x" is caught only by
    // comparing end.
    if (error != std::errc() || end != status.data() + status.size() || status.empty()) return std::nullopt;
    reply.out = fields[1];
    reply.err = fields[2];
    return reply;
}

}  // namespace quorvel
