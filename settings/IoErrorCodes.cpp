/*
 * Turns C runtime error numbers into the program's own I/O codes and throws them as EInOutError.
 * An error number and the step that failed select a code, and that code gives the exception both
 * its number and its message. Nothing is kept between calls.
 */
#include "settings/IoErrorCodes.h"

#include "platform/core/Errors.h"

#include <cerrno>

namespace tambrix {

std::string IoErrorText(IoError error) {
    switch (error) {
    case IoError::FileNotFound:
        return "File not found";
    case IoError::InvalidFilename:
        return "Invalid filename";
    case IoError::TooManyOpenFiles:
        return "Too many open files";
    case IoError::AccessDenied:
        return "File access denied";
    case IoError::DeviceIoError:
        return "Device I/O error";
    case IoError::OperationFailed:
        return "File operation failed";
    case IoError::FileInUse:
        return "File in use";
    case IoError::InvalidArgument:
        return "Invalid argument";
    case IoError::DiskFull:
        return "Disk full";
    case IoError::FileTooLarge:
        return "File too large";
    }
    // Reached only by a value cast from outside the enumerators: 99 gives "I/O error 99".
    return "I/O error " + std::to_string(int(error));
}

IoError IoErrorFromErrno(int err, FileStep step) {
    switch (err) {
    case ENOENT:
        // The one case where `step` matters: a file about to be created may well be missing, so
        // its folder must be what is absent.
        return step == FileStep::Create ? IoError::InvalidFilename : IoError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IoError::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return IoError::AccessDenied;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return IoError::FileInUse;
    case ENOSPC:
#ifdef EDQUOT // no quotas in the Windows C runtime's numbers
    case EDQUOT:
#endif
        return IoError::DiskFull;
    case EFBIG:
        return IoError::FileTooLarge;
    case EINVAL:
        return IoError::InvalidArgument;
    case EIO:
        return IoError::DeviceIoError;
    // Any unlisted number ends here, 0 included, and the original number is not kept.
    default:
        return IoError::OperationFailed;
    }
}

void ThrowInOutError(IoError error) {
    throw EInOutError(int(error), IoErrorText(error));
}

void ThrowInOutError(int err, FileStep step) {
    ThrowInOutError(IoErrorFromErrno(err, step));
}

} // namespace tambrix
