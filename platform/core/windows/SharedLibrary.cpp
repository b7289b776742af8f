/*
 * Loads a DLL by its UTF-8 name, a bare name being sought in the default DLL folders but not along
 * PATH, and finds its exports.
 */
#include "platform/core/SharedLibrary.h"

#include "platform/core/windows/WideText.h"

#include <windows.h>

namespace tambrix {

void* LoadSharedLibrary(const char* fileName) {
    return ::LoadLibraryExW(WideFromUtf8(fileName).c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

void* SharedLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

} // namespace tambrix
