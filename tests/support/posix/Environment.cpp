/*
 * Sets a process-wide environment variable through setenv, replacing an existing value.
 */
#include "tests/support/Environment.h"

#include <cstdlib>

namespace tambrix::test {

void SetEnvironment(const char* name, const char* value) {
    ::setenv(name, value, 1);
}

} // namespace tambrix::test
