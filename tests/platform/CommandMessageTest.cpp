// The bytes of the command channel, the same on every system.
#include "platform/channel/CommandMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

// Builds the frame by hand, so that encodeRequest() is checked against fixed bytes: four bytes of
// length, high byte first, then the payload. "menu" with its NUL is five bytes and gives 0, 0, 0,
// 5.
std::string framed(const std::string& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           payload;
}

using namespace std::string_literals;

}  // namespace

TEST(CommandMessage, DecodesWhatIsEncodedAndRefusesWhatIsNot) {
    // A blank, a line break, an empty field and a letter beyond ASCII: none may end or merge
    // fields, as only the NUL after each field does.
    const CommandRequest request{"add", "/home/u/a b\nc", "", "é"};
    const std::string bytes = encodeRequest(request);
    EXPECT_EQ(bytes, framed("add\0/home/u/a b\nc\0\0é\0"s));
    const Decoding whole = decodeMessage(bytes, 1000);
    EXPECT_EQ(whole.state, Decoding::State::Complete);
    EXPECT_EQ(whole.fields, request);
    // Every part of it is still coming.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(decodeMessage(bytes.substr(0, n), 1000).state, Decoding::State::Incomplete) << n;

    // With a limit of 1000, a length of 1001 is refused from its four bytes alone, so a receiver
    // needn't wait for or store the payload.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"a length above the limit, before its bytes", framed(std::string(1001, '\0')).substr(0, 4)},
        {"more bytes than the length", framed("menu\0"s) + "x"},
        {"a last field without its end", framed("menu")},
    };
    for (const auto& c : refused)
        EXPECT_EQ(decodeMessage(c.bytes, 1000).state, Decoding::State::Refused) << c.name;
    // An empty payload is a complete message with no fields, not one empty field.
    EXPECT_EQ(decodeMessage(framed(""), 1000).fields, std::vector<std::string>{});

    const CommandReply reply{1, "out", "Directory is already listed !\n\r\n\rALIAS : x\n"};
    const auto back = replyOf(decodeMessage(encodeReply(reply), 1000).fields);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 1);
    EXPECT_EQ(back->out, reply.out);
    EXPECT_EQ(back->err, reply.err);
    // A reply needs exactly three fields, and the first must be a number as a whole. Refused here
    // are two fields, an empty status, a status with a letter after it, and four fields.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"0", ""}, {"", "", ""}, {"1x", "", ""}, {"0", "", "", ""}})
        EXPECT_FALSE(replyOf(bad)) << bad.size();
}
