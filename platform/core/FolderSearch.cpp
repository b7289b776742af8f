/*
 * Reads all matching names of a folder first, then sorts them and hands them out one by one, so
 * `found` runs only after the reading has ended.
 */
#include "platform/core/FolderSearch.h"

#include "platform/core/FolderReading.h"

#include <algorithm>
#include <vector>

namespace tambrix {

namespace {

unsigned char FoldedForSearch(char c) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could sort before the
    // letters.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

bool FolderSearchPrecedes(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) { return FoldedForSearch(x) < FoldedForSearch(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    // Raw bytes count only once the whole folded names are equal. "a1" precedes "A2" because 1 is
    // below 2, though a raw comparison would put "A2" first.
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    const auto raw = [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), raw);
}

void SearchFolder(const std::string& folder, const std::function<bool(std::string_view)>& matches,
                  const std::function<void(const std::string&)>& found) {
    std::vector<std::string> names = ReadFolderNames(folder, matches);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return FolderSearchPrecedes(a, b);
    });
    for (const std::string& name : names)
        found(name);
}

} // namespace tambrix
