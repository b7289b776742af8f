#pragma once

#include <memory>
#include <string>

// The file access behind Wav.dat, one implementation per operating system (posix/, windows/):
// the format and its rules stay in SettingsFile.cpp. Every failure throws EInOutError with the
// code of IoErrorCodes.h that the system's error maps to.
namespace tambrix {

// The settings file opened for reading.
class SettingsFileReading {
public:
    virtual ~SettingsFileReading() = default;
    // The next line's bytes, read by SettingsLineReader's rules.
    virtual std::string NextLine() = 0;
    // Closes the file, reporting the close's own failure; the file is closed in every case.
    virtual void Close() = 0;
};

// The file at `path`, opened for reading without blocking; null when no regular file is there
// (missing, a folder, a pipe or a device of that name).
std::unique_ptr<SettingsFileReading> OpenSettingsFile(const std::string& path);

// Puts `content` in place of the file at `path`, never losing the previous one: the content goes
// to a fresh file in the same folder, is flushed to disk and then takes the old file's place in
// one step, so a failure at any point leaves the previous file exactly as it was and no
// temporary file behind; leftovers of saves that were ended part-way are cleared afterwards. Only
// a regular file, or nothing, is ever replaced: anything else of that name is refused as a file
// that may not be written. A previous file that the user could not overwrite (read-only) is never
// replaced, whoever runs the program.
void ReplaceSettingsFile(const std::string& path, const std::string& content);

} // namespace tambrix
