/*
 * Sorts Win32 error numbers into the program's smaller set of IoError codes with one switch, which
 * the throwing helper also goes through.
 */
#include "settings/windows/Win32IoErrors.h"

#include <windows.h>

namespace tambrix {

namespace {
// A user's disk quota used up; not named by every SDK's headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;
} // namespace

IoError IoErrorFromWin32(unsigned long error, FileStep step) {
    switch (error) {
    // Creating needs no existing file, so error 2 is blamed on the name there: InvalidFilename for
    // Create, FileNotFound for any other step.
    case ERROR_FILE_NOT_FOUND:
        return step == FileStep::Create ? IoError::InvalidFilename : IoError::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME:
        return IoError::InvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES:
        return IoError::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
        return IoError::AccessDenied;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_IO_DEVICE:
        return IoError::DeviceIoError;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return IoError::FileInUse;
    case ERROR_INVALID_PARAMETER:
        return IoError::InvalidArgument;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return IoError::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return IoError::FileTooLarge;
    default:
        // Catches every unlisted number, even 0 (ERROR_SUCCESS), so a caller gets a failure code
        // whatever it passes in.
        return IoError::OperationFailed;
    }
}

// Call it straight after the failing API call: another Win32 call in between, even a CloseHandle
// for cleanup, may overwrite the thread's last error.
void ThrowLastWin32Error(FileStep step) {
    ThrowInOutError(IoErrorFromWin32(::GetLastError(), step));
}

} // namespace tambrix
