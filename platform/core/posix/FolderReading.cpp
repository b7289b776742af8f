#include "platform/core/FolderReading.h"

#include <dirent.h>
#include <memory>

namespace tambrix {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

std::vector<std::string> ReadFolderNames(const std::string& folder,
                                         const std::function<bool(std::string_view)>& matches) {
    std::vector<std::string> names;
    // opendir refuses anything that is not a directory without opening it, so a FIFO or a
    // device named like the folder cannot block here.
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (matches(name))
            names.emplace_back(name);
    }
    return names;
}

} // namespace tambrix
