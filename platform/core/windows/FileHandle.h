#pragma once

#include <windows.h>

namespace tambrix {

// A Win32 file handle, closed on every way out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    ~FileHandle() { Close(); }

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes the handle; false (with the system's error) when closing failed. The handle is gone
    // either way.
    bool Close() {
        if (!Valid())
            return true;
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// Whether an open handle is a regular file: on a disk (no device, pipe or console), neither a
// folder nor a link or other reparse point itself.
bool IsRegularFile(HANDLE handle);

} // namespace tambrix
