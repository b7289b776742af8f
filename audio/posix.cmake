target_sources(${target} PRIVATE posix/SoundFiles.cpp)
