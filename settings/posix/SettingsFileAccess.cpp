#include "settings/SettingsFileAccess.h"

#include "settings/IoErrorCodes.h"
#include "settings/RandomBits.h"
#include "settings/SettingsLines.h"
#include "settings/TemporaryNames.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrix {
namespace {

// Closes a descriptor on every way out; Close() reports the error of an explicit close.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // 0, or the error number of the close. The descriptor is gone either way (also after EINTR,
    // on Linux).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int fd_;
};

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return -errno;
    }
}

// 0, or the error number of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Creates the temporary file of a save in `folder` and locks it (flock) for as long as the
// returned descriptor, or a duplicate of it, stays open: a save that a later one finds unlocked
// was ended part-way, and its file may go (RemoveStaleTemporaries). Sets `temporary` to its path.
int CreateTemporary(const std::string& folder, const std::string& base, std::string& temporary) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = folder + TemporaryName(base, RandomBits(attempt));
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno != EEXIST || attempt >= 16)
                ThrowInOutError(errno, FileStep::Create);
            continue;
        }
        // A file system without locks still saves; its leftovers just stay.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another save may have taken the fresh file for a leftover before the lock was ours: it
        // has removed the name then.
        struct stat info;
        if (::fstat(fd, &info) == 0 && info.st_nlink == 0 && attempt < 16) {
            ::close(fd);
            continue;
        }
        return fd;
    }
}

// Removes from `folder` the temporary files of saves of `base` that were ended part-way (a kill
// during a save). Only regular files named exactly as a save names them go, and only when no save
// holds them: a folder, a link (and what it leads to), a pipe or device, any other name, and a
// file that a running save has locked are left alone. Failures are passed over: the save itself
// has succeeded.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    for (const dirent* entry; (entry = ::readdir(dir)) != nullptr;) {
        const char* name = entry->d_name;
        struct stat named;
        if (!IsTemporaryName(name, base) ||
            ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dirFd, name, O_RDONLY | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dirFd, name, O_WRONLY | flags);
        if (fd < 0)
            continue;
        Descriptor file(fd);
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was locked, under the same name.
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, name, 0);
    }
    ::closedir(dir);
}

// Where the new content goes. Only a regular file, or nothing at all, is ever replaced: a folder,
// pipe, device or socket named Wav.dat, or reached through a link of that name, is no settings
// file, and renaming over it would destroy it, so the write is refused as for a file that may not
// be written. A link named Wav.dat keeps pointing where it did, and the regular file it leads to
// is the one replaced; a link to nothing is replaced itself.
std::string ReplacementTarget(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return path;
        ThrowInOutError(errno, FileStep::Create); // e.g. a loop of links: nothing to replace
    }
    if (!S_ISREG(info.st_mode))
        ThrowInOutError(IoError::AccessDenied);
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The previous file must not be replaced where the user could not have overwritten it: no write
// permission bit for anyone (also for root, whom the permission check would let through), or
// no write permission for this process.
void CheckReplaceable(const std::string& target, const struct stat& previous) {
    if ((previous.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        ThrowInOutError(IoError::AccessDenied);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        ThrowInOutError(errno, FileStep::Create);
}

// Makes the durable record of the rename. A folder that cannot be opened or does not support
// the flush is passed over: the new file is in place already.
int SyncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    ::close(fd);
    return err;
}

// The file open for reading; closed on every way out.
class PosixSettingsReading final : public SettingsFileReading {
public:
    explicit PosixSettingsReading(int fd)
        : file_(fd),
          reader_([fd](char* buffer, std::size_t size) { return ReadSome(fd, buffer, size); }) {}

    std::string NextLine() override {
        std::string bytes;
        if (const int err = reader_.NextLine(bytes))
            ThrowInOutError(err, FileStep::Open);
        return bytes;
    }

    void Close() override {
        if (const int err = file_.Close())
            ThrowInOutError(err, FileStep::Open);
    }

private:
    Descriptor file_;
    SettingsLineReader reader_;
};

} // namespace

std::unique_ptr<SettingsFileReading> OpenSettingsFile(const std::string& path) {
    // Only a regular file counts; a folder, a pipe or a device of that name is no settings file
    // (and reading one could block).
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        ThrowInOutError(errno, FileStep::Open);
    auto file = std::make_unique<PosixSettingsReading>(fd);
    if (::fstat(fd, &info) != 0)
        ThrowInOutError(errno, FileStep::Open);
    if (!S_ISREG(info.st_mode)) // replaced by something else since the test above
        ThrowInOutError(IoError::AccessDenied);
    return file;
}

void ReplaceSettingsFile(const std::string& path, const std::string& content) {
    const std::string target = ReplacementTarget(path);
    struct stat previous;
    const bool hadFile = ::stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);
    if (hadFile)
        CheckReplaceable(target, previous);

    const std::string folder = FolderOf(target);
    const std::string base = BaseNameOf(target);
    std::string temporary;
    const int fd = CreateTemporary(folder, base, temporary);

    // From here on the temporary file is removed on every failure; the error reported is the
    // first one, unless closing fails too: then the closing's. A duplicate of the descriptor
    // keeps the file locked until it has been renamed.
    Descriptor file(fd);
    const Descriptor lock(::dup(fd));
    int err = WriteAll(fd, content);
    if (hadFile) {
        // The new file takes the place of the old one with its permissions and, where we may
        // give it, its owner.
        (void)::fchmod(fd, previous.st_mode & 07777);
        if (previous.st_uid != ::geteuid() || previous.st_gid != ::getegid())
            (void)::fchown(fd, previous.st_uid, previous.st_gid);
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (const int closeErr = file.Close())
        err = closeErr;
    if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temporary.c_str());
        ThrowInOutError(err, FileStep::Create);
    }
    RemoveStaleTemporaries(folder, base);
    if (const int syncErr = SyncFolder(folder))
        ThrowInOutError(syncErr, FileStep::Create);
}

} // namespace tambrix
