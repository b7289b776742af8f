#pragma once

#include <string>

namespace tambrix {

// The codes of EInOutError, each with its text in IoErrorText, the one place that holds them.
enum class IoError : int {
    FileNotFound = 2,
    // No such folder, a path through something that is not a folder, a name too long or looping
    // through links.
    InvalidFilename = 3,
    TooManyOpenFiles = 4, // in the process or in the system
    AccessDenied = 5,     // also not permitted, a read-only file system, a folder for a file
    DeviceIoError = 23,   // a failure of the device itself
    OperationFailed = 31, // any other failure
    FileInUse = 32,       // in a way that excludes us
    InvalidArgument = 87,
    DiskFull = 112,     // also a used-up disk quota
    FileTooLarge = 223, // beyond the size that the process may write
};

// The message of EInOutError for the code.
std::string IoErrorText(IoError error);

// Which kind of call failed: opening a file that is there, or creating a file in a folder.
// A missing name means "file not found" for the first, but can only mean a missing folder for the
// second.
enum class FileStep { Open, Create };

// The code for an operating-system error number.
IoError IoErrorFromErrno(int err, FileStep step);

// Throws EInOutError with the code and its text.
[[noreturn]] void ThrowInOutError(IoError error);
// Throws EInOutError with the code of `err`.
[[noreturn]] void ThrowInOutError(int err, FileStep step);

} // namespace tambrix
