# Windows (cross-built with cmake/mingw-w64.cmake): the window is Win32's own, with no Qt and no
# Fontconfig. GoogleTest is built from its sources with the same compiler, as a library built for
# Linux cannot be linked into a Windows program.
set(TAMBRIX_PLATFORM_FOLDERS windows)
# The install prefix is the program folder itself.
set(TAMBRIX_PROGRAM_FOLDER .)

set(TAMBRIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TAMBRIX_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
