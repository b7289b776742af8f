#include "platform/core/ProgramDir.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tambrix {

namespace {

// The running executable's path as the kernel reports it; empty when it cannot be read.
std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        // The path filled the buffer and may have been cut: try again with more room.
        if (buffer.size() >= (std::size_t{1} << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ProgramDir() {
    const std::string path = ExecutablePath();
    if (!path.empty() && path.front() == '/')
        return ProgramDirOf(path);
    // Without /proc the current folder is the best guess; keep it absolute so that a later change
    // of the working folder cannot move the program's files.
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error || current.empty())
        return "./";
    std::string folder = current.string();
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

} // namespace tambrix
