#pragma once

// What the Windows helpers share: finding another program's main window by its title and listing
// its child windows, with their texts in UTF-8.
#include <string>
#include <vector>
#include <windows.h>

namespace harness {

inline std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// WM_GETTEXT is carried across processes by the system, so this reads another program's windows.
inline std::wstring TextOf(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(std::size_t(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), LPARAM(text.data()));
    text.resize(std::size_t(got));
    return text;
}

// The first visible top-level window whose title starts with `prefix`, or null.
inline HWND MainWindowTitled(const std::wstring& prefix) {
    struct Search {
        const std::wstring& prefix;
        HWND main = nullptr;
    } search{prefix};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && TextOf(window).rfind(found->prefix, 0) == 0) {
                found->main = window;
                return FALSE;
            }
            return TRUE;
        },
        LPARAM(&search));
    return search.main;
}

// Every descendant of `parent`, in the window order.
inline std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        LPARAM(&children));
    return children;
}

} // namespace harness
