// Wav.dat on Windows: the read-only attribute, a file another program holds, what is not a file
// (a device name, a link), leftovers of saves ended part-way, long paths, and the Win32 errors'
// codes and texts.
#include "engine/MetronomeState.h"
#include "platform/core/windows/WideText.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileAccess.h"
#include "settings/windows/Win32IoErrors.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/SpecialFiles.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using namespace test;

std::wstring Wide(const std::string& path) {
    return fs::path(path).wstring();
}

// A handle that another program keeps open on `path`, sharing nothing, for its life.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

void SetReadOnly(const std::string& path, bool readOnly) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(),
                                     readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                              : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)));
}

TEST_F(SettingsFileTest, ReadOnlyWavDatIsNeverReplaced) {
    Put(WavDat(), kDefaultFile);
    SetReadOnly(WavDat(), true);
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    EXPECT_NE(::GetFileAttributesW(Wide(WavDat()).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Start-up reads it normally.
    ReadSettingsFile(view, state);
    EXPECT_EQ(view.soundName, "Alapértelmezett");
    // Once it may be written again, the next close succeeds.
    SetReadOnly(WavDat(), false);
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");
}

// The new file takes the place of the old one with the attributes the user gave it.
TEST_F(SettingsFileTest, ReplacingKeepsAHiddenWavDatHidden) {
    Put(WavDat(), kDefaultFile);
    ASSERT_TRUE(::SetFileAttributesW(Wide(WavDat()).c_str(), FILE_ATTRIBUTE_HIDDEN));
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_NE(::GetFileAttributesW(Wide(WavDat()).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");
    EXPECT_EQ(FolderEntries(dir.Folder()), std::vector<std::string>{"Wav.dat"});
}

// Another program that holds Wav.dat without sharing it: neither reading nor replacing it
// succeeds, and the file stays as it was.
TEST_F(SettingsFileTest, AWavDatThatAnotherProgramHoldsIsInUse) {
    Put(WavDat(), kDefaultFile);
    {
        const HeldOpen other(WavDat());
        ASSERT_TRUE(other.Held());
        FakeView reader(state);
        ExpectInOutError([&] { ReadSettingsFile(reader, state); }, 32, "File in use");
        EXPECT_TRUE(reader.steps.empty());
        ExpectFailedWriteKeepsFolder(32, "File in use", dir.Folder());
    }
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

// A device is no settings file: it reads as no file, and it is never written over. (The
// program's own paths are full ones, which the file calls take in the form that names a file
// "NUL" a file.)
TEST(SettingsFileAccess, ADeviceIsNoSettingsFile) {
    EXPECT_EQ(OpenSettingsFile("NUL"), nullptr);
    ExpectInOutError([&] { ReplaceSettingsFile("NUL", "x\r\n90\r\n"); }, 5, "File access denied");
}

// A link named Wav.dat is not replaced, nor is what it leads to.
TEST_F(SettingsFileTest, ALinkNamedWavDatIsNotReplaced) {
    const std::string target = dir.Folder() + "/elsewhere.dat";
    Put(target, kDefaultFile);
    if (!MakeLink("elsewhere.dat", WavDat()))
        GTEST_SKIP() << "no symbolic links here";
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    EXPECT_EQ(Slurp(target), kDefaultFile);
}

// What a save ended part-way leaves, .Wav.dat.<16 hex digits>, goes at the next save; nothing else
// does: not a near name, not a folder of that very name, nor the file of a save still under way,
// which holds it open.
TEST_F(SettingsFileTest, ASaveRemovesWhatEndedSavesLeftAndNothingElse) {
    const std::string folder = dir.Folder() + "/";
    Put(WavDat(), kDefaultFile);
    for (const char* stale : {".Wav.dat.0123456789abcdef", ".Wav.dat.ffffffffffffffff"})
        Put(folder + stale, "PC hangsz\xF3r\xF3\r\n");
    const std::vector<std::string> kept = {".Wav.dat.0123456789abcde", ".Wav.dat.0123456789abcdeg",
                                           "Wav.dat.0123456789abcdef",
                                           ".Wav.dat.0123456789abcdef.bak"};
    for (const std::string& name : kept)
        Put(folder + name, "x");
    fs::create_directory(folder + ".Wav.dat.1111111111111111");
    const std::string underWay = folder + ".Wav.dat.4444444444444444";
    Put(underWay, "");
    {
        const HeldOpen save(underWay);
        ASSERT_TRUE(save.Held());
        WriteSettingsFile("PC hangszóró", state);
    }
    std::vector<std::string> expected = kept;
    for (const char* name : {"Wav.dat", ".Wav.dat.1111111111111111", ".Wav.dat.4444444444444444"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Folder()), expected);
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");
}

// A program folder deeper than the plain calls' 260 characters still keeps its settings.
TEST_F(SettingsFileTest, ALongProgramFolderKeepsItsSettings) {
    std::string deep = dir.Folder();
    while (deep.size() < 300)
        deep += "/" + std::string(40, 'm');
    std::string made = dir.Folder();
    for (std::size_t at = dir.Folder().size() + 1; at <= deep.size();) {
        const std::size_t next = std::min(deep.find('/', at), deep.size());
        made = deep.substr(0, next);
        ASSERT_TRUE(::CreateDirectoryW(Win32Path(made).c_str(), nullptr)) << ::GetLastError();
        at = next + 1;
    }
    state.ProgramDir = deep + "/";
    state.Tempo = 120;
    WriteSettingsFile("PC hangszóró", state);
    FakeView reader(state);
    ReadSettingsFile(reader, state);
    EXPECT_EQ(reader.soundName, "PC hangszóró");
    EXPECT_EQ(state.Tempo, 120);
}

// Every Win32 error that a file access can give has its code and text.
TEST(SettingsErrors, Win32ErrorsKeepTheCodesAndTexts) {
    const struct {
        DWORD error;
        FileStep step;
        int code;
        const char* text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, FileStep::Open, 2, "File not found"},
        {ERROR_FILE_NOT_FOUND, FileStep::Create, 3, "Invalid filename"},
        {ERROR_PATH_NOT_FOUND, FileStep::Open, 3, "Invalid filename"},
        {ERROR_INVALID_NAME, FileStep::Create, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, FileStep::Open, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, FileStep::Create, 5, "File access denied"},
        {ERROR_WRITE_PROTECT, FileStep::Create, 5, "File access denied"},
        {ERROR_CRC, FileStep::Open, 23, "Device I/O error"},
        {ERROR_NOT_SAME_DEVICE, FileStep::Create, 31, "File operation failed"},
        {ERROR_SHARING_VIOLATION, FileStep::Create, 32, "File in use"},
        {ERROR_LOCK_VIOLATION, FileStep::Open, 32, "File in use"},
        {ERROR_INVALID_PARAMETER, FileStep::Create, 87, "Invalid argument"},
        {ERROR_DISK_FULL, FileStep::Create, 112, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, FileStep::Create, 112, "Disk full"},
        {1295 /* the disk quota used up */, FileStep::Create, 112, "Disk full"},
        {ERROR_FILE_TOO_LARGE, FileStep::Create, 223, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ExpectInOutError(
            [&] {
                ::SetLastError(c.error);
                ThrowLastWin32Error(c.step);
            },
            c.code, c.text);
    }
}

} // namespace
} // namespace tambrix
