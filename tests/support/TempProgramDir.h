#pragma once

#include <QTemporaryDir>
#include <string>

namespace tambrix::test {

// A fresh folder that stands in for the executable's folder: Wav.dat and Hangok/ live in it.
class TempProgramDir {
public:
    // The folder, ending in '/', as the program's folder always does.
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    std::string File(const std::string& relative) const { return Path() + relative; }

    // Writes `bytes` to the relative path, creating the folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;
    // The file's bytes; empty when it does not exist.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    QTemporaryDir dir_;
};

} // namespace tambrix::test
