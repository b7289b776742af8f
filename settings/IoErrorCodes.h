#pragma once

namespace tambrix {

// Which kind of call failed: opening a file that is there, or creating a file in a folder.
// A missing name means "file not found" for the first, but can only mean a missing folder for the
// second.
enum class FileStep { Open, Create };

// The code of EInOutError for an operating-system error number:
//   2   no such file
//   3   no such folder, a path through something that is not a folder, a name too long or
//       looping through links ("Invalid filename")
//   4   too many open files, in the process or in the system
//   5   permission denied, not permitted, read-only file system, a folder where a file is needed
//   32  busy: the file is in use in a way that excludes us
//   112 no space left, or the disk quota is used up
//   223 the file would grow beyond the size that the process may write
//   87  an invalid argument
//   23  a failure of the device itself (I/O error)
//   31  any other failure
int InOutCodeFromErrno(int err, FileStep step);

// Throws EInOutError with the code of `err`.
[[noreturn]] void ThrowInOutError(int err, FileStep step);

} // namespace tambrix
