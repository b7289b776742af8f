# SDL2.dll, which the program and the audio tests load at run time, beside every Windows
# executable that may load it: the program's folder and the tests'.
set(sdl2_dll_copies)
foreach(folder ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/tests)
  add_custom_command(OUTPUT ${folder}/SDL2.dll
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:SDL2::SDL2> ${folder}/SDL2.dll
    DEPENDS $<TARGET_FILE:SDL2::SDL2> VERBATIM)
  list(APPEND sdl2_dll_copies ${folder}/SDL2.dll)
endforeach()
add_custom_target(tambrix_sdl2_dll ALL DEPENDS ${sdl2_dll_copies})
# Building the program alone lays out the whole program folder.
add_dependencies(tambrix tambrix_sdl2_dll tambrix_hangok)
