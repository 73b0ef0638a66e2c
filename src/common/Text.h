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

// UTF-8 text with what would hide or disguise the rest on screen each shown as U+FFFD:
// the control characters (C0, DEL, C1) and the bidirectional embeddings, overrides
// and isolates (U+202A to U+202E, U+2066 to U+2069). Other bytes are kept as they are.
std::string withVisibleControls(std::string_view utf8);

}  // namespace quorvel
