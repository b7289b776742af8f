#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// The program's paths have '/' between names on every system (Windows takes it as well as '\';
// its file calls are given '\' at their edge).

// The folder part of an executable's path, cut after its last separator, always ending in '/'.
std::string ProgramDirOf(std::string_view executablePath);

// The folder of the running executable, in full.
std::string ProgramDir();

} // namespace tambrix
