/*
 * Splits paths at the last slash, and makes and recognises temporary names. Making and checking
 * share one prefix and must stay in step, because the cleanup after a save deletes files by this
 * check.
 */
#include "settings/TemporaryNames.h"

#include <algorithm>

namespace tambrix {

namespace {

// One digit for every four of the 64 bits; the loop in TemporaryName must give as many.
constexpr std::size_t kSuffixDigits = 16;

std::string TemporaryPrefix(const std::string& base) {
    return "." + base + ".";
}

} // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryName(const std::string& base, std::uint64_t bits) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = TemporaryPrefix(base);
    // Goes from the highest digit down and keeps leading zeros, so the length is fixed: 0x2A ends
    // in "002a".
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kHex[(bits >> shift) & 0xF]);
    return name;
}

bool IsTemporaryName(std::string_view name, const std::string& base) {
    const std::string prefix = TemporaryPrefix(base);
    if (name.size() != prefix.size() + kSuffixDigits || name.substr(0, prefix.size()) != prefix)
        return false;
    // Upper-case digits are refused, since kHex never writes them.
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace tambrix
