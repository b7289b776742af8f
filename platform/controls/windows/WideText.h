#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// The program's UTF-8 text as UTF-16 for the Win32 calls, and back. Bytes that are no valid
// UTF-8 become replacement characters; text from Windows is always turned into valid UTF-8.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace tambrix
