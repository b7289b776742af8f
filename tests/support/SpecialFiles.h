#pragma once

#include <string>

// What the file system of each system can hold besides plain files and folders, for the tests of
// the program's file access; one implementation per system (posix/, windows/).
namespace tambrix::test {

// A path that names a device, which gives bytes for ever when read.
std::string DevicePath();

// Makes an empty file at `path` (a program path, UTF-8 with '/') by the system's own call, so that
// any name the system can hold can be made, also one that is no valid text. False where the
// system cannot hold that name.
bool MakeFile(const std::string& path);

// Makes a pipe at `path` that waits for a writer, or a link at `path` to `target` (relative to its
// folder). False where the system cannot, or the user may not.
bool MakePipe(const std::string& path);
bool MakeLink(const std::string& target, const std::string& path);

// A file name that this system holds but that is no valid text in its own encoding: bytes that
// are no UTF-8 on Linux, a lone surrogate on Windows. The program keeps it as it is.
std::string UndecodableName();

// Whether a folder can hold two names that differ only in the case of ASCII letters.
bool NamesDifferingInCaseCoexist();

} // namespace tambrix::test
