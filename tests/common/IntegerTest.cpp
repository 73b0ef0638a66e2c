/*
 * Runs three number readers over texts with known results, where an empty optional means the text
 * is refused. One table drives both decimalInteger and settingInteger, so a row shows whether the
 * two agree or part. digitsValue is checked on its own with a base and a limit, and keyIndex with
 * a fixed word and a highest index.
 */
#include "common/Integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> decimal;  // the conversion's result
    std::optional<std::int32_t> setting;  // the setting reader's result
};

// Both readers take one leading sign and leading zeros, but the whole text has to be the number:
// "007" gives 7, while "12a", " 1" and "- 1" give nothing.
TEST(Integer, TheConversionAndTheSettingReaderByTheirRules) {
    const std::optional<std::int32_t> none;
    const std::vector<IntegerCase> cases = {
        {"0", 0, 0},
        {"12", 12, 12},
        {"+3", 3, 3},
        {"-4", -4, -4},
        {"-0", 0, 0},
        {"007", 7, 7},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", none, none},
        {"-2147483649", none, none},
        {"99999999999999999999999", none, none},
        // Hexadecimal only for the setting reader: 32 bits that wrap into the sign.
        {"0x1f", none, 31},
        {"0XFF", none, 255},
        {"0xFFFFFFFF", none, -1},
        {"0x80000000", none, INT32_MIN},
        {"0x100000000", none, none},
        {"0x", none, none},
        {"0x+1", none, none},
        {"-0x1", none, none},
        {"", none, none},
        {"+", none, none},
        {"-", none, none},
        {"12a", none, none},
        {"- 1", none, none},
        {" 1", none, none},
        {"1.5", none, none},
        {"abc", none, none},
    };
    // The text is streamed into the message because the loop reports failures of different rows
    // from the same line.
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(decimalInteger(c.text), c.decimal) << c.text;
        EXPECT_EQ(settingInteger(c.text), c.setting) << c.text;
    }
}

// The limit itself is allowed: "ff" in base 16 is 15 * 16 + 15 = 255 and passes a limit of 255.
TEST(Integer, DigitsByBaseWithinTheLimit) {
    EXPECT_EQ(digitsValue("99999999999", 10, 99'999'999'999), 99'999'999'999u);
    EXPECT_EQ(digitsValue("100000000000", 10, 99'999'999'999), std::nullopt);
    EXPECT_EQ(digitsValue("ff", 16, 255), 255u);
    EXPECT_EQ(digitsValue("ff", 10, 255), std::nullopt);
    EXPECT_EQ(digitsValue("", 10, 1), std::nullopt);
    EXPECT_EQ(digitsValue("+1", 10, 1), std::nullopt);
    // Far more digits than fit in 64 bits end at the limit, without wrapping.
    EXPECT_EQ(digitsValue(std::string(40, '9'), 10, UINT32_MAX), std::nullopt);
}

// The word matches in either case, and the index has one spelling: "menu0" is 0, but "menu00" and
// "menu01" are refused.
TEST(Integer, IndexOfAKeyNamedAfterAWord) {
    struct Case {
        std::string key;
        std::optional<std::uint64_t> index;
    };
    const std::vector<Case> cases = {
        {"menu0", 0},
        {"MENU12", 12},
        {"Menu9999", 9999},
        {"menu", std::nullopt},
        {"menu01", std::nullopt},
        {"menu00", std::nullopt},
        {"menu+1", std::nullopt},
        {"menu1a", std::nullopt},
        {"menux", std::nullopt},
        {"path1", std::nullopt},
        {"men1", std::nullopt},
        {"menu99999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyIndex(c.key, "menu", 9999), c.index) << c.key;
}

}  // namespace
