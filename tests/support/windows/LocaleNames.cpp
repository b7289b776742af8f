#include "tests/support/CLocale.h"

namespace tambrix::test {

// The Windows C runtime knows its locales by language and country names, with the code page of
// their text; the number conversions only care about the decimal separator, which is the same.
std::string CRuntimeLocaleName(const std::string& posixName) {
    if (posixName == "hu_HU.UTF-8")
        return "Hungarian_Hungary.1250";
    if (posixName == "de_DE.UTF-8")
        return "German_Germany.1252";
    return posixName;
}

} // namespace tambrix::test
