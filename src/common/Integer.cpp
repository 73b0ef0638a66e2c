/*
 * Reads integers out of setting texts and numbered key names, with one digit loop, digitsValue,
 * beneath the other readers. Each of them strips its own prefix (a sign, "0x" or the key's word),
 * picks the base and the largest value it accepts, and passes the remaining digits down. A refusal
 * there comes back as nullopt, so bad text is distinct from a zero.
 */
#include "common/Integer.h"

#include "common/IniFile.h"

#include <limits>

namespace quorvel {

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::uint64_t> digitsValue(std::string_view digits, unsigned base, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = digitValue(c);
        if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
        value = value * base + static_cast<unsigned>(d);
        // Tested at each digit, so value is at most limit before the next multiplication.
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> decimalInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is refused.
    const std::uint64_t magnitude =
        std::uint64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    const auto value = digitsValue(text, 10, magnitude);
    if (!value) return std::nullopt;
    const auto magnitudeRead = static_cast<std::int64_t>(*value);
    return static_cast<std::int32_t>(negative ? -magnitudeRead : magnitudeRead);
}

std::optional<std::int32_t> settingInteger(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const auto value = digitsValue(text.substr(2), 16, std::numeric_limits<std::uint32_t>::max());
        if (!value) return std::nullopt;
        // "0xFFFFFFFF" becomes -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    return decimalInteger(text);
}

std::optional<std::uint64_t> keyIndex(std::string_view key, std::string_view word, std::uint64_t limit) {
    if (key.size() <= word.size() || !equalsIgnoreCase(key.substr(0, word.size()), word)) return std::nullopt;
    const std::string_view digits = key.substr(word.size());
    // "0" passes, "01" does not: one spelling per index.
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    return digitsValue(digits, 10, limit);
}

}  // namespace quorvel
