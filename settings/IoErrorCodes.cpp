#include "settings/IoErrorCodes.h"

#include "platform/core/Errors.h"

#include <cerrno>

namespace tambrix {

int InOutCodeFromErrno(int err, FileStep step) {
    switch (err) {
    case ENOENT:
        return step == FileStep::Create ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return 32;
    case ENOSPC:
    case EDQUOT:
        return 112;
    case EFBIG:
        return 223;
    case EINVAL:
        return 87;
    case EIO:
        return 23;
    default:
        return 31;
    }
}

void ThrowInOutError(int err, FileStep step) {
    throw EInOutError(InOutCodeFromErrno(err, step));
}

} // namespace tambrix
