target_sources(${target} PRIVATE
  linux/AlsaMessages.cpp linux/AlsaMessages.h
  linux/SdlSystem.cpp)
# SDL2 is loaded at run time (dlopen).
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
