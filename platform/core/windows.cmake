target_sources(${target} PRIVATE
  windows/FileHandle.cpp windows/FileHandle.h
  windows/FolderReading.cpp
  windows/ExecutablePath.h windows/ProgramDir.cpp
  windows/SharedLibrary.cpp
  windows/SteadyClock.cpp
  windows/WideText.cpp windows/WideText.h
  priority/windows/ThreadPriority.cpp
  priority/windows/WindowsThreadScheduler.cpp)
# winmm: the timer interrupt's period where no high-resolution timer exists.
target_link_libraries(${target} PRIVATE winmm)
