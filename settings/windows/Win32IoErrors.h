#pragma once

#include "settings/IoErrorCodes.h"

namespace tambrix {

// The code for a Win32 error (GetLastError), by the same rules as IoErrorFromErrno.
IoError IoErrorFromWin32(unsigned long error, FileStep step);

// Throws EInOutError with the code of the calling thread's last Win32 error.
[[noreturn]] void ThrowLastWin32Error(FileStep step);

} // namespace tambrix
