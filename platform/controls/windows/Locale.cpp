#include "platform/controls/Locale.h"

#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/WideText.h"

namespace tambrix {
namespace {

std::string& Separator() {
    static std::string separator;
    return separator;
}

std::string ReadFromLocale() {
    // LOCALE_SDECIMAL holds at most three characters and the terminating null.
    wchar_t point[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8);
    if (length <= 1)
        return ".";
    // The first character, keeping a surrogate pair together.
    const std::size_t first = IS_HIGH_SURROGATE(point[0]) && length > 2 ? 2 : 1;
    return Utf8FromWide(std::wstring_view(point, first));
}

} // namespace

const std::string& DecimalSeparator() {
    if (Separator().empty())
        Separator() = ReadFromLocale();
    return Separator();
}

void ReloadDecimalSeparator() {
    Separator() = ReadFromLocale();
}

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

} // namespace tambrix
