#include "settings/SettingsFileAccess.h"

#include "platform/core/windows/FileHandle.h"
#include "platform/core/windows/WideText.h"
#include "settings/RandomBits.h"
#include "settings/SettingsLines.h"
#include "settings/TemporaryNames.h"
#include "settings/windows/Win32IoErrors.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tambrix {
namespace {

// What a leftover of a save must not be to be removed.
constexpr DWORD kNotAFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
// The attributes that the new file takes over from the one it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr unsigned kCreateAttempts = 16;

// Bytes read, 0 at the end, or the negated Win32 error.
ssize_t ReadSome(HANDLE file, char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD ask = DWORD(std::min<std::size_t>(size, 1u << 30));
    if (::ReadFile(file, buffer, ask, &got, nullptr))
        return ssize_t(got);
    const DWORD error = ::GetLastError();
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : -ssize_t(error);
}

// 0, or the Win32 error of the write that failed.
DWORD WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD ask = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data() + done, ask, &put, nullptr))
            return ::GetLastError();
        if (put == 0)
            return ERROR_WRITE_FAULT;
        done += put;
    }
    return 0;
}

class WindowsSettingsReading final : public SettingsFileReading {
public:
    explicit WindowsSettingsReading(HANDLE file)
        : file_(file),
          reader_([file](char* buffer, std::size_t size) { return ReadSome(file, buffer, size); }) {
    }

    HANDLE Get() const { return file_.Get(); }

    std::string NextLine() override {
        std::string bytes;
        if (const int error = reader_.NextLine(bytes))
            ThrowInOutError(IoErrorFromWin32(static_cast<unsigned long>(error), FileStep::Open));
        return bytes;
    }

    void Close() override {
        if (!file_.Close())
            ThrowLastWin32Error(FileStep::Open);
    }

private:
    FileHandle file_;
    SettingsLineReader reader_;
};

// Creates the temporary file of a save in `folder`, held open with no sharing for as long as the
// save writes it: a save that a later one finds free to delete was ended part-way, and its file
// may go (RemoveStaleTemporaries). Sets `temporary` to its path.
FileHandle CreateTemporary(const std::string& folder, const std::string& base, DWORD attributes,
                           std::string& temporary) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = folder + TemporaryName(base, RandomBits(attempt));
        FileHandle file(::CreateFileW(Win32Path(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, attributes, nullptr));
        if (file.Valid())
            return file;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
            attempt + 1 >= kCreateAttempts)
            ThrowInOutError(IoErrorFromWin32(error, FileStep::Create));
    }
}

// Removes from `folder` the temporary files of saves of `base` that were ended part-way (a kill
// during a save). Only files named exactly as a save names them go, never a folder, a link or a
// device, and never one that a running save holds open: the system refuses to delete it.
// Failures are passed over: the save itself has succeeded.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(Win32Path(folder + "*").c_str(), FindExInfoBasic,
                                             &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = Utf8FromWide(entry.cFileName);
        if ((entry.dwFileAttributes & kNotAFile) == 0 && IsTemporaryName(name, base))
            ::DeleteFileW(Win32Path(folder + name).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

// The attributes of the file that a save replaces, or nothing when there is none. Only a
// regular file is replaced: a folder, a link or other reparse point, or a device of that name
// is no settings file, and the write is refused as for a file that may not be written; so is a
// read-only file, and one that this user may not change.
std::optional<DWORD> CheckReplaceable(const std::wstring& target) {
    DWORD attributes = 0;
    {
        // The name's own entry (a link itself, not where it leads), opened for its attributes
        // alone, which no other program's sharing can refuse.
        const FileHandle entry(::CreateFileW(
            target.c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!entry.Valid()) {
            if (::GetLastError() == ERROR_FILE_NOT_FOUND)
                return std::nullopt;
            ThrowLastWin32Error(FileStep::Create);
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!IsRegularFile(entry.Get()) || !::GetFileInformationByHandle(entry.Get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            ThrowInOutError(IoError::AccessDenied);
        attributes = info.dwFileAttributes;
    }
    // Opened as the replacement will need it, also asking for its content to be written: a file
    // whose access list lets this user neither, or that another program holds in a way that
    // excludes its replacement, stays as it is.
    const FileHandle file(::CreateFileW(target.c_str(), FILE_WRITE_DATA | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
    if (!file.Valid())
        ThrowLastWin32Error(FileStep::Create);
    return attributes;
}

} // namespace

std::unique_ptr<SettingsFileReading> OpenSettingsFile(const std::string& path) {
    const std::wstring wide = Win32Path(path);
    // Only a regular file counts; a folder of that name is no settings file.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return nullptr;
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLastWin32Error(FileStep::Open);
    auto file = std::make_unique<WindowsSettingsReading>(handle);
    // A name that the system maps to a device passes the test above: it is no settings file
    // either, and nothing is read from it.
    if (!IsRegularFile(file->Get()))
        return nullptr;
    return file;
}

void ReplaceSettingsFile(const std::string& path, const std::string& content) {
    const std::wstring target = Win32Path(path);
    const std::optional<DWORD> previous = CheckReplaceable(target);
    const DWORD attributes = previous && (*previous & kKeptAttributes) != 0
                                 ? (*previous & kKeptAttributes)
                                 : FILE_ATTRIBUTE_NORMAL;

    const std::string folder = FolderOf(path);
    const std::string base = BaseNameOf(path);
    std::string temporary;
    FileHandle file = CreateTemporary(folder, base, attributes, temporary);

    // From here on the temporary file is removed on every failure; the error reported is the
    // first one, unless closing fails too: then the closing's. The file is closed before it
    // takes the old one's place, as no file can be moved while it is held open without sharing.
    DWORD error = WriteAll(file.Get(), content);
    if (error == 0 && !::FlushFileBuffers(file.Get()))
        error = ::GetLastError();
    if (!file.Close())
        error = ::GetLastError();
    const std::wstring wideTemporary = Win32Path(temporary);
    if (error == 0 && !::MoveFileExW(wideTemporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(wideTemporary.c_str());
        ThrowInOutError(IoErrorFromWin32(error, FileStep::Create));
    }
    RemoveStaleTemporaries(folder, base);
}

} // namespace tambrix
