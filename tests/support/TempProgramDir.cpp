#include "tests/support/TempProgramDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tambrix::test {

void TempProgramDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = File(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempProgramDir::Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempProgramDir::Exists(const std::string& relative) const {
    return std::filesystem::exists(File(relative));
}

} // namespace tambrix::test
