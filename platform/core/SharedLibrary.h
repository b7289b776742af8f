#pragma once

namespace tambrix {

// A library loaded at run time, for the process's life: its symbols stay private to whoever asks
// for them, and it is looked for where the system looks for the program's own libraries (on
// Windows: beside the executable and in the system's folder, never the current folder). Null
// when it cannot be loaded.
void* LoadSharedLibrary(const char* fileName);

// The address of `name` in `library`; null when it has none.
void* SharedLibrarySymbol(void* library, const char* name);

// Sets `function` to the address of `name` in `library`, as its type; false when it has none.
template <typename Function> bool BindSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(SharedLibrarySymbol(library, name));
    return function != nullptr;
}

} // namespace tambrix
