target_sources(${target} PRIVATE posix/SettingsFileAccess.cpp)
