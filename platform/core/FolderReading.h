#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrix {

// The directory reading behind SearchFolder, one implementation per operating system: the name
// of every entry of `folder` that `matches` accepts, in the order the system gives them. A folder
// that is missing, that is no folder or that cannot be read gives none; a read error part-way
// ends the reading with the names read until then. Only `folder` itself is opened, never an entry.
std::vector<std::string> ReadFolderNames(const std::string& folder,
                                         const std::function<bool(std::string_view)>& matches);

} // namespace tambrix
