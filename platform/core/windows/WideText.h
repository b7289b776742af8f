#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// Text at the Win32 edge: the program keeps UTF-8 inside, the system's names are UTF-16.
//
// A Windows file name may hold a UTF-16 code unit that pairs with nothing (a lone surrogate),
// which no UTF-8 can hold. Such a unit is carried in UTF-8's three-byte form of its value, so
// that the name comes back to the very same UTF-16 and still opens its file, the way the Linux
// build keeps an undecodable name's bytes as they are.

// UTF-16 to UTF-8, a lone surrogate in its three-byte form.
std::string Utf8FromWide(std::wstring_view wide);

// UTF-8 to UTF-16, the three-byte form of a surrogate back to that unit; a byte that starts no
// valid sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// A path as the program builds it ('/' between names) as the Win32 file calls take it: '\'
// between names, and a full path in the "\\?\" form, which has no length limit and takes a name
// such as "COM1.wav" for that file, never a device. A path that is not full stays as it is.
std::wstring Win32Path(std::string_view path);

} // namespace tambrix
