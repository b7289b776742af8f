#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names of a save's temporary files, the same on every system, so that a leftover is known by
// its name alone: "." + the saved file's name + "." + sixteen hex digits.
namespace tambrix {

// The folder part of a path, up to and with its last '/' (empty for a bare name), and the name
// after it: a save's temporary file goes in the same folder as the file it replaces.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// The temporary file's name for a save of `base`, from random `bits`.
std::string TemporaryName(const std::string& base, std::uint64_t bits);

// Whether `name` is a name that TemporaryName gives for `base`.
bool IsTemporaryName(std::string_view name, const std::string& base);

} // namespace tambrix
