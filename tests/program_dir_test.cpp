#include "platform/core/ProgramDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tambrix {
namespace {

TEST(ProgramDirOf, CutsAfterTheLastSeparatorAndEndsInOne) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/opt/metro/tambrix", "/opt/metro/"},
        {"/tambrix", "/"},
        {"/", "/"},
        {"/opt/metro/", "/opt/metro/"}, // trailing separator: the whole path is the folder
        {"//srv//metro//tambrix", "//srv//metro//"},
        {"rel/dir/tambrix", "rel/dir/"},
        {"/a b/c:d\\e/x.bin", "/a b/c:d\\e/"}, // a colon or backslash is part of a name here
        {"tambrix", "./"},                     // no folder part: the current folder
        {"", "./"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramDirOf(c.path), c.folder) << "path '" << c.path << "'";
}

// The full folder, with '/' between names on every system (the program adds "Hangok/" and
// "Wav.dat" to it), holding this very test.
TEST(ProgramDir, IsTheRunningExecutablesFolder) {
    namespace fs = std::filesystem;
    const std::string folder = ProgramDir();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
    EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
    EXPECT_TRUE(fs::exists(folder + "program_dir_test") ||
                fs::exists(folder + "program_dir_test.exe"))
        << folder;
}

} // namespace
} // namespace tambrix
