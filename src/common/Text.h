#pragma once
// Stored text as bytes. Settings files written by ANSI Windows programs hold their
// texts in the Windows-1252 code page; everything else is UTF-8.

#include <string>
#include <string_view>

namespace quorvel {

bool isValidUtf8(std::string_view bytes);

// The bytes as UTF-8: unchanged when they are valid UTF-8, else each byte read as
// Windows-1252 (the five bytes it leaves undefined as the control characters of the
// same number, as Windows maps them), so that no byte is ever lost or merged.
std::string textAsUtf8(std::string_view bytes);

}  // namespace quorvel
