/*
 * Supplies the special paths and files with direct POSIX calls, each failure coming back as false.
 */
#include "tests/support/SpecialFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrix::test {

std::string DevicePath() {
    return "/dev/zero";
}

bool MakeFile(const std::string& path) {
    // O_EXCL makes an existing name fail instead of opening that file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool MakePipe(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool MakeLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

std::string UndecodableName() {
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
    return "\xff\xfe bad utf8.wav";
}

bool NamesDifferingInCaseCoexist() {
    return true;
}

} // namespace tambrix::test
