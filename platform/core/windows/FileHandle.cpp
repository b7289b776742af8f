/*
 * Tells regular files from other handles by type, then attributes.
 */
#include "platform/core/windows/FileHandle.h"

namespace tambrix {

bool IsRegularFile(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    // A failed query counts as not regular, so info is read only once filled.
    if (!::GetFileInformationByHandle(handle, &info))
        return false;
    return (info.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

} // namespace tambrix
