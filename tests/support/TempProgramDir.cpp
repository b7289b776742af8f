#include "tests/support/TempProgramDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tambrix::test {

namespace fs = std::filesystem;

TempProgramDir::TempProgramDir() {
    std::string pattern = (fs::temp_directory_path() / "tambrix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
}

TempProgramDir::~TempProgramDir() {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(folder_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder_, ignored);
}

std::string TempProgramDir::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path path = File(relative);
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
