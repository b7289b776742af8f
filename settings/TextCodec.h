#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

// The text of Wav.dat. Inside the program text is UTF-8; the file is Windows-1250, so that the
// two fixed names keep their documented bytes and a file moves between Windows-1250 and UTF-8
// systems without loss.
//
// Windows-1250 here is a complete byte <-> code point bijection: the five bytes that the code
// page leaves undefined (81, 83, 88, 90, 98) stand for the C1 control characters of the same
// value (U+0081, U+0083, U+0088, U+0090, U+0098), so every byte decodes and encodes back to
// itself.
//
// Writing a line (EncodeSettingsLine):
//   - a name that Windows-1250 can hold is written in Windows-1250, unless those bytes would
//     read back as UTF-8 (e.g. "Ă©" is C3 A9 in Windows-1250, which is UTF-8 for "é"): then, as
//     for every name that Windows-1250 cannot hold, the UTF-8 bytes are written;
//   - a name that is not valid UTF-8 (a file name in some other encoding, kept byte for byte) is
//     written as UTF-8 in which every byte that belongs to no valid sequence is escaped as the
//     code point U+DC00 + byte (the three bytes ED B2 80 .. ED B3 BF).
// Reading a line (DecodeSettingsLine): a line of valid UTF-8, escapes allowed, with at least one
// non-ASCII byte is UTF-8 (escapes become their raw bytes again); any other line is
// Windows-1250.
//
// So DecodeSettingsLine(EncodeSettingsLine(s)) == s for every byte string s, and a line that
// reads as Windows-1250 is written back with exactly the bytes it was read from.

// The code point of a Windows-1250 byte.
char32_t Cp1250ToUnicode(std::uint8_t byte);

// The Windows-1250 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1250(char32_t codePoint);

std::string EncodeSettingsLine(std::string_view text);
std::string DecodeSettingsLine(std::string_view bytes);

} // namespace tambrix
