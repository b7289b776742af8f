// Placeholder so that callers link until the program folder lands.
#include "engine/ProgramDir.h"

namespace tambrix {
std::string ProgramDirOf(std::string_view) { return "./"; }
std::string ProgramDir() { return "./"; }
} // namespace tambrix
