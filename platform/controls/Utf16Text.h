#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tambrix {

// Rules on UTF-16 text, the window systems' own (QString, and wchar_t on Windows).

// How many code units the first character takes: a surrogate pair counts as one character.
template <typename Unit> std::size_t FirstCharacterSize(std::basic_string_view<Unit> text) {
    if (text.empty())
        return 0;
    const auto first = static_cast<unsigned>(text[0]);
    return first >= 0xD800 && first <= 0xDBFF && text.size() > 1 ? 2 : 1;
}

// The application's title from its executable's file name (no folder): cut at its first ".",
// the first character as it is, every later one put in lower case by `lower` (the platform's
// Unicode rules, not the user's language).
template <typename Unit, typename Lower>
std::basic_string<Unit> TitleFromFileName(std::basic_string<Unit> name, Lower lower) {
    const auto dot = name.find(Unit('.'));
    if (dot != std::basic_string<Unit>::npos)
        name.erase(dot);
    const std::size_t first = FirstCharacterSize(std::basic_string_view<Unit>(name));
    if (name.size() > first)
        name = name.substr(0, first) + lower(name.substr(first));
    return name;
}

} // namespace tambrix
