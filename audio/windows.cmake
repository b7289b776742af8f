target_sources(${target} PRIVATE windows/SdlSystem.cpp windows/SoundFiles.cpp)
