# The one place that chooses the system the program is built for. Each system has a file in
# cmake/systems/, named for CMake's name of it in lower case, which finds the libraries it needs
# and sets TAMBRIX_PLATFORM_FOLDERS: the per-platform folders whose code it builds, shared ones
# first (posix/ before linux/). A folder that owns such code lists each one's files in a file
# beside its CMakeLists.txt named for the folder (posix.cmake, linux.cmake, qt.cmake,
# windows.cmake), so that adding a system adds folders and lists, never branches.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" TAMBRIX_SYSTEM)
set(tambrix_system_file ${CMAKE_CURRENT_LIST_DIR}/systems/${TAMBRIX_SYSTEM}.cmake)
if(NOT EXISTS ${tambrix_system_file})
  message(FATAL_ERROR "No build for ${CMAKE_SYSTEM_NAME}: cmake/systems/${TAMBRIX_SYSTEM}.cmake is missing")
endif()
include(${tambrix_system_file})

# Adds to `target` what each of this system's platform folders gives the current directory: the
# list <folder>.cmake beside its CMakeLists.txt, included at the directory's own scope (a list may
# enable a language or define targets) with `target` set.
macro(tambrix_platform_sources platform_target)
  set(target ${platform_target})
  foreach(platform_folder ${TAMBRIX_PLATFORM_FOLDERS})
    include(${CMAKE_CURRENT_SOURCE_DIR}/${platform_folder}.cmake OPTIONAL)
  endforeach()
  unset(target)
  unset(platform_folder)
endmacro()
