#include "platform/core/ProgramDir.h"

#include "platform/core/windows/ExecutablePath.h"
#include "platform/core/windows/WideText.h"

#include <vector>
#include <windows.h>

namespace tambrix {

std::string ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            if (path.starts_with(L"\\\\?\\UNC\\"))
                path = L"\\\\" + path.substr(8);
            else if (path.starts_with(L"\\\\?\\"))
                path = path.substr(4);
            std::string utf8 = Utf8FromWide(path);
            for (char& c : utf8)
                if (c == '\\')
                    c = '/';
            return utf8;
        }
        // The path filled the buffer and was cut: try again with more room. No path is longer
        // than 32767 units.
        if (buffer.size() > 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramDir() {
    const std::string path = ExecutablePath();
    if (!path.empty())
        return ProgramDirOf(path);
    // The current folder is the best guess; keep it absolute so that a later change of the
    // working folder cannot move the program's files.
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return "./";
    std::vector<wchar_t> buffer(needed);
    const DWORD length = ::GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0 || length >= needed)
        return "./";
    std::string folder = Utf8FromWide(std::wstring_view(buffer.data(), length));
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

} // namespace tambrix
