/*
 * Hands the POSIX locale name back unchanged, as no translation is needed here.
 */
#include "tests/support/CLocale.h"

namespace tambrix::test {

std::string CRuntimeLocaleName(const std::string& posixName) {
    return posixName;
}

} // namespace tambrix::test
