#include "audio/SoundCache.h"
#include "audio/WavFile.h"
#include "platform/core/windows/FileHandle.h"
#include "platform/core/windows/WideText.h"

#include <algorithm>

// The sound files' access on Windows: reading a whole file without blocking, and its stamp.
namespace tambrix {

namespace {

// Opens `path` with `access`, sharing it with every other reader and writer. Only a file on a
// disk is ever read: a name that leads to a device or a pipe gives a handle that IsRegularFile
// refuses, and opening one returns at once.
FileHandle OpenShared(const std::string& path, DWORD access, DWORD flags) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return FileHandle();
    return FileHandle(::CreateFileW(Win32Path(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr));
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path, std::size_t cap) {
    const FileHandle file = OpenShared(path, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!file.Valid() || !IsRegularFile(file.Get()))
        return std::nullopt;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        std::uint64_t(size.QuadPart) > cap)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD ask = DWORD(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(file.Get(), bytes.data() + got, ask, &n, nullptr) || n == 0)
            break; // the file shrank, or cannot be read: decode what is there
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

FileStamp StampOf(const std::string& path) {
    // No access to the content is needed, only its attributes: a file that another program holds
    // open for writing still has a stamp. A folder too, as on Linux.
    const FileHandle file = OpenShared(path, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.Valid() || !::GetFileInformationByHandle(file.Get(), &info))
        return {};
    const auto join = [](DWORD high, DWORD low) {
        return std::uint64_t(high) << 32 | std::uint64_t(low);
    };
    // The modification time counts units of 100 ns from 1601: in nanoseconds from 1970, as on
    // Linux, it fits 64 bits. The file index is the inode's counterpart.
    constexpr std::int64_t k1601To1970 = 116'444'736'000'000'000;
    const auto modified =
        std::int64_t(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    return {true, join(info.nFileSizeHigh, info.nFileSizeLow), (modified - k1601To1970) * 100,
            join(info.nFileIndexHigh, info.nFileIndexLow)};
}

} // namespace tambrix
