#include "platform/core/ProgramDir.h"

namespace tambrix {

std::string ProgramDirOf(std::string_view executablePath) {
    const auto cut = executablePath.rfind('/');
    // A bare file name (or nothing) has no folder part: it lies in the current folder.
    if (cut == std::string_view::npos)
        return "./";
    std::string folder(executablePath.substr(0, cut + 1));
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

} // namespace tambrix
