/*
 * Converts a settings line between the program's bytes and the file's. Encoding tries the one-byte
 * code page first, then runs the reader's own test on the result and falls back to UTF-8 if the
 * reader would mistake it. Decoding makes that same test once for the whole line and then follows
 * one branch. Both directions rest on SequenceLength, whose `escapes` flag is off for program text
 * and on for file bytes; mixing these up would break the round trip.
 */
#include "settings/TextCodec.h"

#include <array>
#include <cstddef>

namespace tambrix {
namespace {

// Code points of the bytes 80..FF. The five bytes without a character of their own stand for
// the C1 control of the same value.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// An escaped raw byte b is the code point U+DC00 + b, a lone low surrogate that no valid text
// contains.
constexpr char32_t kEscapeBase = 0xDC00;

// Goes through an unsigned type because char may be signed, and bytes from 80 up would then
// compare as negative.
std::uint8_t ByteAt(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// False past the end, so a sequence cut off by the end of the text counts as malformed and is not
// read beyond it.
bool InRange(std::string_view s, std::size_t i, std::uint8_t low, std::uint8_t high) {
    return i < s.size() && ByteAt(s, i) >= low && ByteAt(s, i) <= high;
}

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when none does. With
// `escapes`, the encoded forms of U+DC80..U+DCFF count as well-formed.
std::size_t SequenceLength(std::string_view s, std::size_t i, bool escapes) {
    // The caller must keep i below s.size(); only the following bytes are bounds-checked.
    const std::uint8_t b = ByteAt(s, i);
    if (b < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; 80..BF cannot
    // begin a sequence.
    if (b >= 0xC2 && b <= 0xDF)
        return InRange(s, i + 1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        std::uint8_t low = 0x80, high = 0xBF;
        // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
        // encode a surrogate.
        if (b == 0xE0)
            low = 0xA0;
        if (b == 0xED)
            high = 0x9F;
        if (InRange(s, i + 1, low, high) && InRange(s, i + 2, 0x80, 0xBF))
            return 3;
        // The surrogate rule above refuses the escapes too, so they are let back in here: ED B2 80
        // is U+DC80 and ED B3 BF is U+DCFF.
        if (escapes && b == 0xED && InRange(s, i + 1, 0xB2, 0xB3) && InRange(s, i + 2, 0x80, 0xBF))
            return 3;
        return 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        std::uint8_t low = 0x80, high = 0xBF;
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;
        return InRange(s, i + 1, low, high) && InRange(s, i + 2, 0x80, 0xBF) &&
                       InRange(s, i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

// Needs a length from SequenceLength other than 0, as nothing is checked again. C3 A9 gives (3 <<
// 6) | 0x29 = U+00E9.
char32_t ScalarAt(std::string_view s, std::size_t i, std::size_t length) {
    const std::uint8_t b = ByteAt(s, i);
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (ByteAt(s, i + k) & 0x3F);
    return c;
}

// Surrogates are not refused, which the escapes depend on: U+DCFF comes out as ED B3 BF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Whether the reader takes these bytes as UTF-8: well-formed (escapes allowed) and not ASCII.
bool ReadsAsUtf8(std::string_view bytes) {
    // Pure ASCII gives false, which is harmless as both readings of it are the same.
    bool nonAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenceLength(bytes, i, true);
        if (n == 0)
            return false;
        nonAscii = nonAscii || n > 1;
        i += n;
    }
    return nonAscii;
}

} // namespace

char32_t Cp1250ToUnicode(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

int UnicodeToCp1250(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    // The index in the table gives the byte: U+0141 stands at 0x23, so it becomes A3.
    for (std::size_t k = 0; k < kUpperHalf.size(); ++k) {
        if (kUpperHalf[k] == codePoint)
            return static_cast<int>(0x80 + k);
    }
    return -1;
}

std::string EncodeSettingsLine(std::string_view text) {
    std::string cp1250;
    cp1250.reserve(text.size());
    bool fits = true;
    for (std::size_t i = 0; i < text.size() && fits;) {
        const std::size_t n = SequenceLength(text, i, false);
        // A malformed byte is treated like a character without a place in the code page; `fits`
        // then ends the loop, so n being 0 cannot make it spin.
        const int byte = n == 0 ? -1 : UnicodeToCp1250(ScalarAt(text, i, n));
        if (byte < 0)
            fits = false;
        else
            cp1250.push_back(static_cast<char>(byte));
        i += n;
    }
    if (fits && !ReadsAsUtf8(cp1250))
        return cp1250;

    std::string utf8;
    utf8.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceLength(text, i, false);
        if (n == 0) {
            // Only bytes from 80 up get here, as ASCII always has length 1. Text that already
            // holds ED B2 80 has each of its three bytes escaped, so it is not taken for an escape
            // on reading.
            AppendUtf8(utf8, kEscapeBase + ByteAt(text, i));
            ++i;
        } else {
            utf8.append(text.substr(i, n));
            i += n;
        }
    }
    return utf8;
}

std::string DecodeSettingsLine(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    if (ReadsAsUtf8(bytes)) {
        for (std::size_t i = 0; i < bytes.size();) {
            // Never 0, since ReadsAsUtf8 has walked the same bytes with the same flag; the loop
            // therefore always advances.
            const std::size_t n = SequenceLength(bytes, i, true);
            const char32_t c = ScalarAt(bytes, i, n);
            // Program text regains the single raw byte: U+DCFF becomes FF.
            if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF)
                text.push_back(static_cast<char>(c - kEscapeBase));
            else
                text.append(bytes.substr(i, n));
            i += n;
        }
        return text;
    }
    // Empty and pure ASCII lines come this way too. No byte can fail, as each has a code point.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        AppendUtf8(text, Cp1250ToUnicode(ByteAt(bytes, i)));
    return text;
}

} // namespace tambrix
