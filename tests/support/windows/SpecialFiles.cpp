#include "tests/support/SpecialFiles.h"

#include "platform/core/windows/WideText.h"

#include <windows.h>

namespace tambrix::test {

std::string DevicePath() {
    return "NUL";
}

bool MakeFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(Win32Path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && ::CloseHandle(file) != 0;
}

// A named pipe lives in the pipe file system, never at a path of a disk.
bool MakePipe(const std::string&) {
    return false;
}

bool MakeLink(const std::string& target, const std::string& path) {
    std::wstring wideTarget = WideFromUtf8(target);
    for (wchar_t& c : wideTarget)
        if (c == L'/')
            c = L'\\';
    // Some systems report success without making the link: only one that is there counts.
    return ::CreateSymbolicLinkW(Win32Path(path).c_str(), wideTarget.c_str(), 0) != 0 &&
           ::GetFileAttributesW(Win32Path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string UndecodableName() {
    return Utf8FromWide(L"\xD800 lone surrogate.wav");
}

bool NamesDifferingInCaseCoexist() {
    return false;
}

} // namespace tambrix::test
