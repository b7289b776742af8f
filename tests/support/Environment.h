#pragma once

// The process's environment for the tests; one implementation per system (posix/, windows/).
namespace tambrix::test {

// Sets `name` to `value`, replacing what it held.
void SetEnvironment(const char* name, const char* value);

} // namespace tambrix::test
