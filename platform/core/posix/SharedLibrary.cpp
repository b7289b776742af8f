/*
 * Wraps dlopen and dlsym; RTLD_NOW makes unresolved functions fail the load, not a later call.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace tambrix {

void* LoadSharedLibrary(const char* fileName) {
    return ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrarySymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}

} // namespace tambrix
