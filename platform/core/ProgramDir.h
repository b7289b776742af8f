#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// The folder part of an executable's path, cut after its last separator, always ending in '/'.
std::string ProgramDirOf(std::string_view executablePath);

// The folder of the running executable.
std::string ProgramDir();

} // namespace tambrix
