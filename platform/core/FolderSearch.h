#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tambrix {

// A folder's names come in name order, letter case ignored: the order a case-insensitive file
// system keeps them in, and the one a user expects of the sound list. The search gives that order
// itself, so the list of a folder is the same on every disk (a directory of ext4 or tmpfs would
// give its own hash or creation order).
//
// The order, byte by byte: the letters a-z count as A-Z (the file system compares upper-cased
// names, so '[', '\', ']', '^', '_' and '`' come after the letters, and '.' and the digits before
// them); every other byte, a byte of a non-ASCII character included, counts by its value; a name
// that is the start of another comes first. Two names that this leaves equal differ only in the
// case of ASCII letters (a pair that file system cannot hold side by side); they are ordered by
// their raw bytes, so upper case first, and the order never depends on the directory.
bool FolderSearchPrecedes(std::string_view a, std::string_view b);

// Passes to `found`, in FolderSearchPrecedes order, the name of every entry of `folder` that
// `matches` accepts: files, folders, hidden entries and links alike. A folder that is missing,
// that is no folder or that cannot be read gives no names; a read error part-way ends the search
// with the names read until then. Only `folder` itself is opened, never an entry.
void SearchFolder(const std::string& folder, const std::function<bool(std::string_view)>& matches,
                  const std::function<void(const std::string&)>& found);

} // namespace tambrix
