#pragma once
// The bytes of the command channel: a length of four bytes (big-endian) and then the
// fields, each ended by a NUL. A reply's fields are its status, its output and its errors.

#include "platform/CommandChannel.h"

#include <optional>
#include <string>

namespace quorvel {

std::string encodeRequest(const CommandRequest& request);
std::string encodeReply(const CommandReply& reply);

// What a receiver makes of the bytes that have come so far.
struct Decoding {
    enum class State { Incomplete, Complete, Refused } state = State::Incomplete;
    std::vector<std::string> fields;
};

// limit bounds the length given in the first four bytes: a larger one is refused
// before its bytes come, as are fields that do not end in a NUL or trailing bytes.
Decoding decodeMessage(const std::string& bytes, std::size_t limit);

std::optional<CommandReply> replyOf(const std::vector<std::string>& fields);

}  // namespace quorvel
