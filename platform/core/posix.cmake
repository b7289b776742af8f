# What POSIX gives: the folder search, libraries loaded at run time, the clock's sleep.
target_sources(${target} PRIVATE
  posix/FolderReading.cpp
  posix/SharedLibrary.cpp
  posix/SteadyClock.cpp
  posix/TimerSlack.h)
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
