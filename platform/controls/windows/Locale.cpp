#include "platform/controls/SystemDecimalSeparator.h"
#include "platform/controls/Utf16Text.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/WideText.h"

namespace tambrix {

std::string ReadSystemDecimalSeparator() {
    // LOCALE_SDECIMAL holds at most three characters and the terminating null.
    wchar_t point[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8);
    if (length <= 1)
        return {};
    const std::wstring_view units(point, static_cast<std::size_t>(length - 1));
    return Utf8FromWide(units.substr(0, FirstCharacterSize(units)));
}

} // namespace tambrix
