#pragma once

#include <string>

namespace tambrix::test {

// A fresh folder in the system's temporary folder, removed with everything in it at the end
// (also where a test took away permissions). It stands in for the executable's folder: Wav.dat
// and Hangok/ live in it.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    // The folder without a final '/'.
    const std::string& Folder() const { return folder_; }
    // The folder, ending in '/', as the program's folder always does.
    std::string Path() const { return folder_ + "/"; }
    std::string File(const std::string& relative) const { return Path() + relative; }

    // Writes `bytes` to the relative path, creating the folders on the way; returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    // The file's bytes; empty when it does not exist.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string folder_;
};

} // namespace tambrix::test
