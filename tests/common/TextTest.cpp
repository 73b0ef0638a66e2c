#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>

using quorvel::isValidUtf8;
using quorvel::textAsUtf8;

TEST(StoredText, Utf8StaysAndAnythingElseIsReadAsWindows1252) {
    struct Case {
        std::string bytes;
        bool utf8;
        std::string shown;
    };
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
        EXPECT_TRUE(isValidUtf8(textAsUtf8(c.bytes))) << c.bytes;
    }
}

TEST(StoredText, ControlsAndDirectionOverridesAreShownAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string text;
        std::string shown;
    };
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
