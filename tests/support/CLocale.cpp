/*
 * Switches the process-wide C locale and puts the old one back, so nested instances must end in
 * reverse order.
 */
#include "tests/support/CLocale.h"

#include <clocale>

namespace tambrix::test {

CLocale::CLocale(const char* name) {
    // Copied, because a later setlocale call may overwrite the string it returns.
    if (const char* current = std::setlocale(LC_ALL, nullptr))
        previous_ = current;
    active_ = std::setlocale(LC_ALL, CRuntimeLocaleName(name).c_str()) != nullptr;
}

CLocale::~CLocale() {
    std::setlocale(LC_ALL, previous_.empty() ? "C" : previous_.c_str());
}

} // namespace tambrix::test
