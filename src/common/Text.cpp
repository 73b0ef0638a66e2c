/*
 * Turns stored bytes into UTF-8 and UTF-8 back into the bytes of a file. On the way in, encodingOf
 * judges the leading bytes and toReadableText decodes only what it calls UTF-16; encodeText goes
 * the other way and puts the mark back. nextUtf8 is the strict decoder under both the validity
 * check and the encoder, and bytes it refuses are mapped through windows1252. Nothing is kept
 * between calls.
 */
#include "common/Text.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {

using namespace std::string_view_literals;

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC. The
// value is not checked here, so callers pass at most 0x10FFFF and no surrogate.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at bytes[i] and its length; nothing when no UTF-8 starts there.
bool nextUtf8(std::string_view bytes, std::size_t i, char32_t& c, std::size_t& length) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
        c = b;
        length = 1;
        return true;
    }
    // C0 and C1 could only start overlong forms, 80 to BF only continue a character, and F5 and
    // above lie beyond Unicode, so none of them is accepted as a start.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return false;
    }
    // Must come before the loop, which reads up to bytes[i + length - 1]. A character cut off by
    // the end of the text is refused here.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        // c and length are already partly set at this point, so after a false result callers must
        // not use them.
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
    return !((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
             (c >= 0xD800 && c <= 0xDFFF));
}

// Only 0x80 to 0x9F need the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
char32_t windows1252(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b};
}

// Every encoding but Utf16Le comes out high byte first, so Bytes has to be dealt with before
// calling this.
void appendUnit(std::string& out, char16_t unit, FileEncoding encoding) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (encoding == FileEncoding::Utf16Le) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        // A shortcut for ASCII; nextUtf8 would give the same answer for these bytes.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        size_t length;
        if (!nextUtf8(bytes, i, c, length)) return false;
        i += length;
    }
    return true;
}

std::string textAsUtf8(std::string_view bytes) {
    // The choice is made for the whole text: a single invalid byte makes every byte be read as
    // Windows-1252, so C3 A9 next to a lone E9 becomes three characters, not two.
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) appendUtf8(out, windows1252(static_cast<unsigned char>(ch)));
    return out;
}

std::string withVisibleControls(std::string_view utf8) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Past the end this gives 0, which lies in none of the ranges below, so a sequence cut
        // short is copied and not replaced.
        auto next = [&](std::size_t k) {
            return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0u;
        };
        std::size_t length = 0;  // of a character to replace
        // Tab and line breaks count as controls too, so the result is always a single line.
        if (b < 0x20 || b == 0x7F)
            length = 1;
        else if (b == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F)
            length = 2;
        else if (b == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                               (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9)))
            length = 3;
        if (length == 0) {
            // Copying byte by byte is enough: continuation bytes of ordinary characters match none
            // of the tests above.
            out += utf8[i];
            continue;
        }
        out += kReplacement;
        // The loop's own ++i steps over the last byte, hence one less.
        i += length - 1;
    }
    return out;
}

FileText encodingOf(std::string_view fileBytes) {
    const std::string_view first = fileBytes.substr(0, 4);
    // Has to be tested before UTF-16, as FF FE 00 00 also starts with the UTF-16 mark FF FE. The
    // sv suffix keeps the NULs in the literals.
    if (first.starts_with("\xFF\xFE\0\0"sv) || first.starts_with("\0\0\xFE\xFF"sv))
        return {FileEncoding::Bytes, EncodingFault::Utf32};
    if (first.starts_with("\xFF\xFE"sv)) return {FileEncoding::Utf16Le, EncodingFault::None};
    if (first.starts_with("\xFE\xFF"sv)) return {FileEncoding::Utf16Be, EncodingFault::None};
    if (first.substr(0, 2).find('\0') != std::string_view::npos)
        return {FileEncoding::Bytes, EncodingFault::NulWithoutMark};
    // The defaults, Bytes without a fault, which an empty file gets as well.
    return {};
}

EncodingFault decodeUtf16(std::string_view fileBytes, FileEncoding encoding, std::string& out) {
    out.clear();
    // substr throws when its start is past the end; the min keeps a file shorter than its mark
    // from getting there.
    const std::string_view units = fileBytes.substr(std::min(markLength(encoding), fileBytes.size()));
    if (units.size() % 2 != 0) return EncodingFault::OddLength;
    const bool little = encoding == FileEncoding::Utf16Le;
    auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
        return static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    };
    out.reserve(units.size() / 2 * 3 / 2 + 16);
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high half at the very end gets 0 as its partner, which is no low half and so ends
            // in the fault below.
            const char16_t second = i + 2 < units.size() ? unitAt(i + 2) : 0;
            if (unit > 0xDBFF || second < 0xDC00 || second > 0xDFFF) {
                out.clear();
                return EncodingFault::UnpairedSurrogate;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (second - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    return EncodingFault::None;
}

void encodeText(std::string_view text, FileEncoding encoding, std::string& out) {
    out.clear();
    if (encoding == FileEncoding::Bytes) {
        out.append(text);
        return;
    }
    // Enough for any text: a UTF-8 byte yields at most one unit, as four bytes make two, and the
    // mark takes the other 2 bytes.
    out.reserve(2 * text.size() + 2);
    appendUnit(out, 0xFEFF, encoding);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        std::size_t length;
        if (!nextUtf8(text, i, c, length)) {
            // Only this one byte is taken, and decoding resumes at the next: a cut-off E2 82
            // becomes U+00E2 and U+201A.
            c = windows1252(static_cast<unsigned char>(text[i]));
            length = 1;
        }
        if (c >= 0x10000) {
            // The reverse of decodeUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
            // give D83D and lower bits 0x200 give DE00.
            appendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), encoding);
            appendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), encoding);
        } else {
            appendUnit(out, static_cast<char16_t>(c), encoding);
        }
        i += length;
    }
}

FileText toReadableText(std::string& fileBytes) {
    FileText kind = encodingOf(fileBytes);
    if (kind.fault != EncodingFault::None || kind.encoding == FileEncoding::Bytes) return kind;
    std::string text;
    kind.fault = decodeUtf16(fileBytes, kind.encoding, text);
    // Swapped only on success, so that after a fault the caller still has the original bytes; kind
    // keeps the UTF-16 encoding either way.
    if (kind.fault == EncodingFault::None) fileBytes.swap(text);
    return kind;
}

}  // namespace quorvel
