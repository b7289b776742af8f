#pragma once

// The window library's own definition of a control, platform/controls/<folder>/<header>: the
// folder is the one that this system's build compiles (TAMBRIX_WINDOW_LIBRARY, set by that
// folder's list, qt.cmake or windows.cmake), so that no header chooses the system itself.
// The path is made into a string as written: spaces around its slashes would be kept in it.
// clang-format off
#define TAMBRIX_WINDOW_LIBRARY_HEADER(header) \
    TAMBRIX_WINDOW_LIBRARY_PATH_(platform/controls/TAMBRIX_WINDOW_LIBRARY/header)
// clang-format on
#define TAMBRIX_WINDOW_LIBRARY_PATH_(path) TAMBRIX_WINDOW_LIBRARY_STRING_(path)
#define TAMBRIX_WINDOW_LIBRARY_STRING_(path) #path
