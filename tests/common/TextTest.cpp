/*
 * Checks how stored bytes become UTF-8 text and how text goes back into a file's encoding. Single
 * strings are taken as UTF-8 if valid and as Windows-1252 otherwise, and control characters can be
 * made visible for display. Whole files are first classified by their leading bytes, then decoded
 * from UTF-16 and encoded again with the same mark. Tables of literal bytes drive most tests;
 * those holding a NUL need the s suffix or an explicit length, or they would end at it.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace quorvel;
using namespace std::string_literals;

TEST(StoredText, Utf8StaysAndAnythingElseIsReadAsWindows1252) {
    struct Case {
        std::string bytes;
        bool utf8;
        std::string shown;
    };
    // One invalid sequence makes the whole string Windows-1252, byte by byte: the surrogate ED A0
    // 80 becomes U+00ED, U+00A0 and U+20AC, that is C3 AD, C2 A0 and E2 82 AC.
    const Case cases[] = {
        {"Plain ASCII", true, "Plain ASCII"},
        {"Donn\303\251es", true, "Donn\303\251es"},
        {"Donn\357\277\275es", true, "Donn\357\277\275es"},                           // U+FFFD itself is text
        {"Donn\351es", false, "Donn\303\251es"},                                      // Latin-1 é
        {"\x80 \x9F \x8A", false, "\xE2\x82\xAC \xC5\xB8 \xC5\xA0"},                  // € Ÿ Š
        {"\x81\x8D\x8F\x90\x9D", false, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: controls
        {"\xC0\xAF", false, "\xC3\x80\xC2\xAF"},                                      // overlong "/"
        {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                      // a surrogate
        {"\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},      // beyond U+10FFFF
        {"\xC3", false, "\xC3\x83"},                                                  // cut short
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.utf8) << c.bytes;
        EXPECT_EQ(textAsUtf8(c.bytes), c.shown) << c.bytes;
        // Holds for broken input as well: the result is valid UTF-8 in every row.
        EXPECT_TRUE(isValidUtf8(textAsUtf8(c.bytes))) << c.bytes;
    }
}

TEST(StoredText, ControlsAndDirectionOverridesAreShownAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string text;
        std::string shown;
    };
    // One replacement stands for one character, not one byte: the three bytes E2 80 AE give a
    // single U+FFFD. Tabs and line breaks are replaced too. U+2029, U+202F, U+2065 and U+206A lie
    // just outside the two replaced ranges and stay. Some literals are split because a letter such
    // as the "e" of "evil" would be read as part of the hex escape.
    const Case cases[] = {
        {"Dentist <b>x</b> & \"q\" 'a'", "Dentist <b>x</b> & \"q\" 'a'"},  // ordinary text stays
        {std::string("a\0b", 3), "a" + r + "b"},
        {"a\tb\nc\rd\x1B[31m\x1F", "a" + r + "b" + r + "c" + r + "d" + r + "[31m" + r},
        {"del\x7F", "del" + r},
        {"c1 \xC2\x80 \xC2\x9F \xC2\xA0", "c1 " + r + " " + r + " \xC2\xA0"},  // NBSP is text
        {"\xE2\x80\xAE"
         "evil.exe",
         r + "evil.exe"},                                                            // U+202E
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", r + r + r + r},         // U+202A-202D
        {"\xE2\x81\xA6x\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", r + "x" + r + r + r},  // U+2066-2069
        {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        {"\xE2\x80", "\xE2\x80"},  // cut short: kept
        {"Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(quorvel::withVisibleControls(c.text), c.shown) << c.text;
}

// Files as Notepad saves them: "Unicode" (UTF-16 LE) and "Unicode big endian", each with
// its mark.
TEST(FileEncoding, TheFirstBytesTellTheEncodingAndWhatCannotBeRead) {
    using E = FileEncoding;
    using F = EncodingFault;
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
    // recognised first. Without a mark, a NUL among the first two bytes is a fault, while the one
    // at offset 7 in the last row is not.
    const struct {
        std::string bytes;
        E encoding;
        F fault;
    } cases[] = {
        {"", E::Bytes, F::None},
        {"[s]\r\n", E::Bytes, F::None},
        {"\xEF\xBB\xBF[s]", E::Bytes, F::None},
        {"\xFF", E::Bytes, F::None},
        {"\xFF\xFE", E::Utf16Le, F::None},
        {"\xFF\xFE[\0s\0]\0"s, E::Utf16Le, F::None},
        {"\xFE\xFF\0[\0s\0]"s, E::Utf16Be, F::None},
        {"\xFF\xFE\0\0[\0\0\0"s, E::Bytes, F::Utf32},
        {"\0\0\xFE\xFF\0\0\0["s, E::Bytes, F::Utf32},
        {"[\0s\0]\0"s, E::Bytes, F::NulWithoutMark},
        {"\0[\0s"s, E::Bytes, F::NulWithoutMark},
        {std::string(64, '\0'), E::Bytes, F::NulWithoutMark},
        {"[s]\nk=a\0b\n"s, E::Bytes, F::None},  // a NUL further on: single-byte text, as Windows reads it
    };
    for (const auto& c : cases) {
        const FileText kind = encodingOf(c.bytes);
        // With a fault the encoding is still Bytes, so callers must look at the fault as well.
        EXPECT_EQ(kind.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(kind.fault, c.fault) << c.bytes;
    }
}

TEST(FileEncoding, Utf16DecodesToUtf8AndEncodesBackByteForByte) {
    // "[é]" CRLF "k=€𝄞" CRLF: two-byte, three-byte and a surrogate pair.
    const std::string utf8 = "[\xC3\xA9]\r\nk=\xE2\x82\xAC\xF0\x9D\x84\x9E\r\n";
    // Low byte first: U+20AC is AC 20. U+1D11E less 0x10000 is 0xD11E; its upper ten bits 0x34
    // give D834 and its lower ten 0x11E give DD1E, stored as 34 D8 1E DD.
    const std::string le = "\xFF\xFE[\0\xE9\0]\0\r\0\n\0k\0=\0\xAC\x20\x34\xD8\x1E\xDD\r\0\n\0"s;
    std::string be;
    // Swapping the two bytes of every unit turns the mark FF FE into FE FF as well, which makes
    // the same file in big endian.
    for (std::size_t i = 0; i < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    for (const auto& [file, encoding] : {std::pair{le, FileEncoding::Utf16Le}, {be, FileEncoding::Utf16Be}}) {
        std::string text, back;
        EXPECT_EQ(decodeUtf16(file, encoding, text), EncodingFault::None);
        // The mark is not part of the decoded text; encodeText puts it back.
        EXPECT_EQ(text, utf8);
        encodeText(text, encoding, back);
        EXPECT_EQ(back, file);
        std::string inPlace = file;
        // Converts the string in place and returns the encoding needed to write it back.
        EXPECT_EQ(toReadableText(inPlace).encoding, encoding);
        EXPECT_EQ(inPlace, utf8);
    }
    // A byte that is no UTF-8 goes out as its Windows-1252 character, never lost.
    std::string out;
    // 0x80 is the euro sign in Windows-1252, so it goes out as AC 20; 0xFF is U+00FF and goes out
    // as FF 00.
    encodeText("a\x80\xFF", FileEncoding::Utf16Le, out);
    EXPECT_EQ(out,
              "\xFF\xFE"
              "a\0\xAC\x20\xFF\0"s);
}

TEST(FileEncoding, BrokenUtf16IsRefusedAndLeftAsItIs) {
    // The first row has seven bytes, so its last unit is cut in half. The others have whole units
    // but a surrogate without its partner.
    const struct {
        std::string bytes;
        EncodingFault fault;
    } cases[] = {
        {"\xFF\xFEk\0=\0v"s, EncodingFault::OddLength},
        {"\xFF\xFEk\0\x34\xD8"s, EncodingFault::UnpairedSurrogate},  // a high half at the end
        {"\xFF\xFE\x34\xD8k\0"s, EncodingFault::UnpairedSurrogate},  // a high half before a letter
        {"\xFF\xFE\x1E\xDDk\0"s, EncodingFault::UnpairedSurrogate},  // a low half alone
        {"\xFE\xFF\xD8\x34\xD8\x34\xDD\x1E"s, EncodingFault::UnpairedSurrogate},  // two high halves
    };
    for (const auto& c : cases) {
        std::string bytes = c.bytes;
        EXPECT_EQ(toReadableText(bytes).fault, c.fault);
        // After a fault the caller still has the original bytes, with nothing half converted.
        EXPECT_EQ(bytes, c.bytes);
    }
}
