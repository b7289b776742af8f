#include "platform/core/FolderReading.h"

#include "platform/core/windows/WideText.h"

#include <windows.h>

namespace tambrix {

std::vector<std::string> ReadFolderNames(const std::string& folder,
                                         const std::function<bool(std::string_view)>& matches) {
    std::vector<std::string> names;
    // Every entry, and `matches` decides: a pattern such as "*.wav" would also match an entry
    // by its short 8.3 name ("Metronome.wave" is METRON~1.WAV), and the system's own pattern
    // rules would then decide what the list holds on one system and not on the other.
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\')
        pattern.push_back('/');
    pattern.push_back('*');
    WIN32_FIND_DATAW entry;
    // Asking for no short names also spares the file system the work of finding them.
    const HANDLE search = ::FindFirstFileExW(Win32Path(pattern).c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = Utf8FromWide(entry.cFileName);
        if (matches(name))
            names.push_back(name);
    } while (::FindNextFileW(search, &entry));
    // ERROR_NO_MORE_FILES at the end; any other error ends the list where it came.
    ::FindClose(search);
    return names;
}

} // namespace tambrix
