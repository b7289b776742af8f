#include "platform/core/windows/WideText.h"

#include <algorithm>
#include <cstdint>

namespace tambrix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void AppendWide(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(wchar_t(c));
    } else {
        c -= 0x10000;
        out.push_back(wchar_t(0xD800 | (c >> 10)));
        out.push_back(wchar_t(0xDC00 | (c & 0x3FF)));
    }
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point of the UTF-8 sequence at `i` (a surrogate's three-byte form included), and
// where the next one starts; U+FFFD and one byte on for anything else.
char32_t DecodeAt(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return std::uint8_t(s[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF) { // an overlong form or beyond Unicode
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

} // namespace

std::string Utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = char32_t(std::uint16_t(wide[i]));
        if (IsHighSurrogate(unit) && i + 1 < wide.size() &&
            IsLowSurrogate(char32_t(std::uint16_t(wide[i + 1])))) {
            const auto low = char32_t(std::uint16_t(wide[++i]));
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(out, unit); // a lone surrogate keeps its value
        }
    }
    return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        AppendWide(out, DecodeAt(utf8, i));
    return out;
}

std::wstring Win32Path(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    // A full path is given in the long form, which the system takes as it is: no length limit,
    // and a file named like a device ("COM1.wav", "NUL") is that file, never the device. The
    // system does not tidy that form, so a doubled separator is made single here; the program's
    // paths are built from the executable's full path, without "." or "..".
    const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    const bool share = !drive && wide.starts_with(L"\\\\");
    if (!drive && !share)
        return wide;
    std::wstring names = share ? wide.substr(2) : wide;
    names.erase(std::unique(names.begin(), names.end(),
                            [](wchar_t a, wchar_t b) { return a == L'\\' && b == L'\\'; }),
                names.end());
    return (share ? L"\\\\?\\UNC\\" : L"\\\\?\\") + names;
}

} // namespace tambrix
