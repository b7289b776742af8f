/*
 * Gives each test a folder of its own on disk and clears it away afterwards. The constructor
 * claims a new name under the temporary folder and keeps it with '/' separators; File() builds the
 * paths that the write, read and exists calls use from that name. The destructor first gives back
 * the owner's rights, then deletes, and reports no failure.
 */
#include "tests/support/TempProgramDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tambrix::test {

namespace fs = std::filesystem;

// A folder of a fresh random name, made by this call alone (create_directory tells whether it
// made it), with '/' between names as the program's paths have on every system.
TempProgramDir::TempProgramDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            temporary / ("tambrix-test-" + std::to_string(random() % 1'000'000'000));
        std::error_code error;
        // A name already taken gives false without an error, so the next attempt draws another;
        // real errors are retried the same way until the throw after 100.
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            folder_ = folder.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempProgramDir::~TempProgramDir() {
    std::error_code ignored;
    // The top folder comes first: without read and search rights the iterator could not open it.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(folder_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows a link, so links are skipped to leave targets outside the
        // folder alone. A folder is visited before it is entered, so its rights are back in time.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder_, ignored);
}

std::string TempProgramDir::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path path = File(relative);
    // An existing folder is no error here, so several files can share one.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

std::string TempProgramDir::Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempProgramDir::Exists(const std::string& relative) const {
    return fs::exists(File(relative));
}

} // namespace tambrix::test
