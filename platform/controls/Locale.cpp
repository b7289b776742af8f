/*
 * Caches the decimal separator in one function-local string, where empty means not read yet.
 */
#include "platform/controls/Locale.h"

#include "platform/controls/SystemDecimalSeparator.h"

namespace tambrix {
namespace {

std::string& Separator() {
    static std::string separator;
    return separator;
}

std::string ReadFromLocale() {
    std::string separator = ReadSystemDecimalSeparator();
    return separator.empty() ? std::string(".") : separator;
}

} // namespace

const std::string& DecimalSeparator() {
    if (Separator().empty())
        Separator() = ReadFromLocale();
    // The reference is to the cached string itself, so a later reload or override changes what its
    // holder sees.
    return Separator();
}

void ReloadDecimalSeparator() {
    Separator() = ReadFromLocale();
}

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

} // namespace tambrix
