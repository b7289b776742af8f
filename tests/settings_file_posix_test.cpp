// Wav.dat on Linux: links, pipes and devices where Wav.dat is, permissions and owners, locks of
// saves under way, and failures of the system (descriptors, file size, a full disk).
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/Errors.h"
#include "settings/SettingsFile.h"
#include "settings/TextCodec.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using namespace test;

// ---------------------------------------------------------------------------------------------
// The text codec

TEST(SettingsCodec, Cp1250TableMatchesTheSystemsConverter) {
    iconv_t cd = ::iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no CP1250 converter to compare with";
    const std::vector<int> undefined = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (std::find(undefined.begin(), undefined.end(), b) != undefined.end()) {
            // No character of its own: the C1 control of the same value.
            EXPECT_EQ(Cp1250ToUnicode(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
        } else {
            char in[1] = {static_cast<char>(b)};
            char out[8] = {};
            char* inPtr = in;
            char* outPtr = out;
            std::size_t inLeft = 1, outLeft = sizeof out;
            ASSERT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
                << std::hex << b;
            EXPECT_EQ(DecodeSettingsLine(byte), std::string(out, outPtr)) << std::hex << b;
        }
        EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(static_cast<std::uint8_t>(b))), b);
        // A line read as Windows-1250 is written back with the same bytes.
        EXPECT_EQ(EncodeSettingsLine(DecodeSettingsLine(byte)), byte) << std::hex << b;
    }
    ::iconv_close(cd);
    EXPECT_EQ(UnicodeToCp1250(U'Ψ'), -1);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(SettingsFileTest, ReplacingKeepsPermissionsAndLinks) {
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0640), 0);
    WriteSettingsFile("PC hangszóró", state);
    struct stat info;
    ASSERT_EQ(::stat(WavDat().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A Wav.dat that links elsewhere stays a link; the file it leads to gets the new content.
    const std::string real = dir.Folder() + "/kept/settings.dat";
    fs::create_directory(dir.Folder() + "/kept");
    Put(real, kDefaultFile);
    fs::remove(WavDat());
    fs::create_symlink("kept/settings.dat", WavDat());
    state.Tempo = 200;
    WriteSettingsFile("Alapértelmezett", state);
    EXPECT_TRUE(fs::is_symlink(WavDat()));
    EXPECT_EQ(Slurp(real), kDefaultFile.substr(0, 17) + "200\r\n");
    EXPECT_EQ(FolderEntries(dir.Folder() + "/kept"), std::vector<std::string>{"settings.dat"});
}

// Only a regular file is ever replaced, also where a link leads: anything else that is there is
// refused as a file that may not be written, and stays what it was.
TEST_F(SettingsFileTest, NothingButARegularFileIsReplaced) {
    const std::string elsewhere = dir.Folder() + "/elsewhere";
    const struct {
        const char* what;
        std::function<bool()> make; // false: cannot be made here
        std::function<bool()> unchanged;
        int code;
        const char* text;
    } cases[] = {
        {"a link to a pipe",
         [&] {
             return ::mkfifo(elsewhere.c_str(), 0644) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_fifo(elsewhere); }, 5, "File access denied"},
        {"a pipe named Wav.dat", [&] { return ::mkfifo(WavDat().c_str(), 0644) == 0; },
         [&] { return fs::is_fifo(WavDat()); }, 5, "File access denied"},
        {"a link to a folder",
         [&] {
             return ::mkdir(elsewhere.c_str(), 0755) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_directory(elsewhere) && fs::is_empty(elsewhere); }, 5,
         "File access denied"},
        // A device node of our own, with the numbers of /dev/null: no real device is at stake.
        {"a link to a character device",
         [&] {
             return ::mknod(elsewhere.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_character_file(elsewhere); }, 5, "File access denied"},
        {"a link to itself", [&] { return ::symlink("Wav.dat", WavDat().c_str()) == 0; },
         [&] { return fs::is_symlink(WavDat()) && fs::read_symlink(WavDat()) == "Wav.dat"; }, 3,
         "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(WavDat());
        fs::remove_all(elsewhere);
        if (!c.make()) {
            std::printf("(%s cannot be made here: %s)\n", c.what, std::strerror(errno));
            continue;
        }
        ExpectFailedWriteKeepsFolder(c.code, c.text, dir.Folder());
        EXPECT_TRUE(c.unchanged());
    }

    // A link to nothing is no obstacle: the first close puts the file in the link's place.
    fs::remove_all(WavDat());
    fs::remove_all(elsewhere);
    fs::create_symlink("nowhere", WavDat());
    WriteSettingsFile("Alapértelmezett", state);
    EXPECT_FALSE(fs::is_symlink(WavDat()));
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

// What a save killed part-way leaves behind, .Wav.dat.<16 hex digits>, goes at the next save;
// nothing else does: not a near name, not a folder, link or pipe of that very name (nor what the
// link leads to), nor the file of a save still under way, which holds it locked.
TEST_F(SettingsFileTest, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
    const std::string folder = dir.Folder() + "/";
    Put(WavDat(), kDefaultFile);
    for (const char* stale : {".Wav.dat.0123456789abcdef", ".Wav.dat.ffffffffffffffff"})
        Put(folder + stale, "PC hangsz\xF3r\xF3\r\n");
    const std::vector<std::string> kept = {
        ".Wav.dat.0123456789ABCDEF",     ".Wav.dat.0123456789abcde",  ".Wav.dat.0123456789abcdef0",
        ".Wav.dat.0123456789abcdeg",     ".wav.dat.0123456789abcdef", "Wav.dat.0123456789abcdef",
        ".Wav.dat.0123456789abcdef.bak", ".Wav.dat..0123456789abcde", ".Wav.dat.0123456789abcdef~"};
    for (const std::string& name : kept)
        Put(folder + name, "x");
    fs::create_directory(folder + ".Wav.dat.1111111111111111");
    Put(folder + "target", "x");
    fs::create_symlink("target", folder + ".Wav.dat.2222222222222222");
    ASSERT_EQ(::mkfifo((folder + ".Wav.dat.3333333333333333").c_str(), 0644), 0);
    const std::string underWay = folder + ".Wav.dat.4444444444444444";
    Put(underWay, "");
    const int held = ::open(underWay.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteSettingsFile("PC hangszóró", state);
    ::close(held);

    std::vector<std::string> expected = kept;
    for (const char* name :
         {"Wav.dat", ".Wav.dat.1111111111111111", "target", ".Wav.dat.2222222222222222",
          ".Wav.dat.3333333333333333", ".Wav.dat.4444444444444444"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Folder()), expected);
    EXPECT_EQ(Slurp(folder + "target"), "x");
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");

    // A failed save removes nothing.
    Put(folder + ".Wav.dat.0123456789abcdef", "x");
    ASSERT_EQ(::chmod(WavDat().c_str(), 0444), 0);
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(SettingsFileTest, APipeOrALinkToNothingReadsAsNoFile) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a pipe, which must not block", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("nowhere", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(WavDat());
        c.make(WavDat());
        FakeView reader(state);
        ReadSettingsFile(reader, state);
        EXPECT_EQ(reader.steps, std::vector<std::string>{"soundNameField"});
        EXPECT_EQ(reader.soundName, "Alapértelmezett");
        EXPECT_EQ(state.Tempo, 90);
    }
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(SettingsFileTest, ReadOnlyWavDatIsNeverReplaced) {
    Put(WavDat(), kDefaultFile);
    // Root passes every permission check; a Wav.dat that nobody may write is left alone all the
    // same, at every close.
    for (mode_t mode : {0444, 0400, 0000}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(WavDat().c_str(), mode), 0);
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
        struct stat info;
        ASSERT_EQ(::stat(WavDat().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
    }
    // Start-up reads it normally.
    ASSERT_EQ(::chmod(WavDat().c_str(), 0444), 0);
    ReadSettingsFile(view, state);
    EXPECT_EQ(view.soundName, "Alapértelmezett");
    // Once it may be written again, the next close succeeds.
    ASSERT_EQ(::chmod(WavDat().c_str(), 0644), 0);
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");
}

TEST_F(SettingsFileTest, PermissionDeniedByTheSystem) {
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0200), 0);     // may be written, not read
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0555), 0); // nothing may be created here
    {
        test::Unprivileged user;
        FakeView reader(state);
        ExpectInOutError([&] { ReadSettingsFile(reader, state); }, 5, "File access denied");
        EXPECT_TRUE(reader.steps.empty()); // ended at the opening: soundNameField untouched
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    }
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0700), 0);
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

TEST_F(SettingsFileTest, SomeoneElsesWavDatIsNotReplacedByRenaming) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file and the process different owners";
    // Root's Wav.dat, readable by all, in a folder where everyone may create files: renaming
    // over it would work, overwriting it would not, so it must be refused.
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0777), 0);
    {
        test::Unprivileged user;
        ASSERT_TRUE(user.Switched());
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    }
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

// Uses up the process's file descriptors while alive.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0)
            return;
        taken_.push_back(null);
        for (int fd; (fd = ::dup(null)) >= 0;)
            taken_.push_back(fd);
    }
    ~NoFreeDescriptors() {
        for (int fd : taken_)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST_F(SettingsFileTest, TooManyOpenFiles) {
    Put(WavDat(), kDefaultFile);
    FakeView reader(state);
    // The sanitizers' runtime checks a caught exception's type on first use and needs a
    // descriptor for that: let it see the type once, through the same check, while descriptors
    // are still free.
    ExpectInOutError([] { throw EInOutError(4, "Too many open files"); }, 4, "Too many open files");
    {
        NoFreeDescriptors none;
        ExpectInOutError([&] { ReadSettingsFile(reader, state); }, 4, "Too many open files");
        ExpectInOutError([&] { WriteSettingsFile("PC hangszóró", state); }, 4,
                         "Too many open files");
    }
    EXPECT_TRUE(reader.steps.empty());
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
    EXPECT_EQ(FolderEntries(dir.Folder()), std::vector<std::string>{"Wav.dat"});
}

TEST_F(SettingsFileTest, FailedWriteOfTheContentKeepsThePreviousFile) {
    // The file-size limit makes the write itself fail (EFBIG) part-way: a real failure of the
    // system after the new file has been created.
    Put(WavDat(), kDefaultFile);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectFailedWriteKeepsFolder(223, "File too large", dir.Folder());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(SettingsFileTest, FullDiskKeepsThePreviousFile) {
    const std::string disk = dir.Folder() + "/disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the write failure is covered by the file-size limit test";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    state.ProgramDir = disk + "/";
    state.Tempo = 120;
    WriteSettingsFile("Alapértelmezett", state);
    const std::string previous = Slurp(disk + "/Wav.dat");
    ASSERT_EQ(previous.size(), 22u);

    {
        const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        while (::write(filler, "x", 1) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(filler);
    }
    state.Tempo = 200;
    ExpectFailedWriteKeepsFolder(112, "Disk full", disk);
    EXPECT_EQ(Slurp(disk + "/Wav.dat"), previous);

    // Space again: the next close writes the whole file.
    fs::remove(disk + "/filler");
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_EQ(Slurp(disk + "/Wav.dat"), "PC hangsz\xF3r\xF3\r\n200\r\n");
}

} // namespace
} // namespace tambrix
