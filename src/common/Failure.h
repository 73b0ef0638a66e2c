#pragma once
// A failure raised by the logic, carrying the exact text that the standard error box shows.

#include <stdexcept>
#include <string>

namespace quorvel {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standard error box's text: a full stop is appended when the last character
// sorts above the full stop.
inline std::string errorBoxText(const std::string& failure) {
    if (!failure.empty() && static_cast<unsigned char>(failure.back()) > '.') return failure + ".";
    return failure;
}

// Replaces the first "%s" of a framework text.
inline std::string formatText(const std::string& pattern, const std::string& arg) {
    auto at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + arg + pattern.substr(at + 2);
}

}  // namespace quorvel
