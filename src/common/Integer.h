#pragma once
// Whole numbers read from the settings file, by the two rules the framework applies.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel {

// The framework's text-to-number conversion: an optional sign and decimal digits,
// within 32 bits. Nothing for any other text.
std::optional<std::int32_t> decimalInteger(std::string_view text);

// How the framework reads an integer setting: decimalInteger's texts, or "0x"/"0X"
// and up to 32 bits of hexadecimal, which wrap into the sign. Nothing otherwise.
std::optional<std::int32_t> settingInteger(std::string_view text);

// The value of a run of digits in base 10 or 16, no sign, when it is at most limit.
// Nothing for an empty run, another character or a larger value. limit stays far
// below 2^60, so that no step overflows.
std::optional<std::uint64_t> digitsValue(std::string_view digits, unsigned base, std::uint64_t limit);

// The index i of a key "<word><i>" (word without regard to ASCII case, i in decimal
// without leading zeros) when it is at most limit; nothing for any other key.
std::optional<std::uint64_t> keyIndex(std::string_view key, std::string_view word, std::uint64_t limit);

}  // namespace quorvel
