/*
 * Sets an environment variable through _putenv_s, where an empty value removes it.
 */
#include "tests/support/Environment.h"

#include <cstdlib>

namespace tambrix::test {

void SetEnvironment(const char* name, const char* value) {
    ::_putenv_s(name, value);
}

} // namespace tambrix::test
