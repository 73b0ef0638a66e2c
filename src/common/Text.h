#pragma once
// Stored text as bytes. Settings files written by ANSI Windows programs hold their
// texts in the Windows-1252 code page; everything else is UTF-8.

#include <cstddef>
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

// How a settings file holds its text, told by its first bytes. UTF-16 (with its mark, as
// Notepad saves "Unicode" and Windows' own profile functions read it) is read as UTF-8
// and saved back in the same byte order; every other file is read byte for byte.
enum class FileEncoding : unsigned char { Bytes, Utf16Le, Utf16Be };

// Why a file's text cannot be read. Such a file is read as empty and never written into:
// a save would add single-byte text to bytes that are not single-byte text.
enum class EncodingFault : unsigned char {
    None,
    OddLength,          // UTF-16 with an odd number of bytes
    UnpairedSurrogate,  // UTF-16 holding half of a surrogate pair
    Utf32,              // a UTF-32 mark (FF FE 00 00 or 00 00 FE FF)
    NulWithoutMark,     // a NUL among the first two bytes without a mark: UTF-16 or UTF-32
                        // without one, or a file of zeros
};

struct FileText {
    FileEncoding encoding = FileEncoding::Bytes;
    EncodingFault fault = EncodingFault::None;
    // Read byte for byte, as the fast readers read it.
    bool singleByte() const { return encoding == FileEncoding::Bytes && fault == EncodingFault::None; }
};

// From the first four bytes alone: the fault is one that they show.
FileText encodingOf(std::string_view fileBytes);

// The length of the UTF-16 mark that encoding's files begin with.
inline std::size_t markLength(FileEncoding encoding) { return encoding == FileEncoding::Bytes ? 0 : 2; }

// A UTF-16 file's text after its mark as UTF-8, into out; on a fault out is cleared.
EncodingFault decodeUtf16(std::string_view fileBytes, FileEncoding encoding, std::string& out);

// UTF-8 text as a file of that encoding, its mark first, into out (a byte that is no
// UTF-8 taken as Windows-1252, as textAsUtf8 reads it). Bytes: the text unchanged.
void encodeText(std::string_view text, FileEncoding encoding, std::string& out);

// A file's bytes turned into the text the readers read: a UTF-16 file's decoded, any
// other's left as they are. On a fault the bytes are left as they are.
FileText toReadableText(std::string& fileBytes);

}  // namespace quorvel
