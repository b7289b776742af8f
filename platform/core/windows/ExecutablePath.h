#pragma once

#include <string>

namespace tambrix {

// The running executable's full path, with '/' between names as the program builds its paths;
// empty when it cannot be read. A path in the long form ("\\?\") is given in its plain form, as
// the program's paths are kept; the file calls are given the long form again (Win32Path).
std::string ExecutablePath();

} // namespace tambrix
