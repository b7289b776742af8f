target_sources(${target} PRIVATE
  windows/RandomBits.cpp
  windows/SettingsFileAccess.cpp
  windows/Win32IoErrors.cpp windows/Win32IoErrors.h)
# BCryptGenRandom: the temporary files' names.
target_link_libraries(${target} PRIVATE bcrypt)
