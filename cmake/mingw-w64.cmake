# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix thread model, so that
# std::thread and std::mutex work). The runtime libraries of GCC (libgcc, libstdc++, winpthread)
# are linked statically: beside the executable only SDL2.dll ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tambrix_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tambrix_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tambrix_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${tambrix_mingw_triplet}-windres)

# Headers, libraries and packages come from the cross tree and from the prefixes the build names
# (SDL2's, built by scripts/windows-sdl2.sh), never from the Linux system; programs are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${tambrix_mingw_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Built programs run through Wine on the build machine: CTest and gtest's discovery use it.
find_program(TAMBRIX_WINE NAMES wine wine64)
if(TAMBRIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAMBRIX_WINE})
endif()
