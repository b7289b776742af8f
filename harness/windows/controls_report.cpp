// What a Windows program's window holds, read from outside as a test needs it: the main window's
// frame and client area, each child control's class, place (client coordinates), state and text,
// the list's entries, and the program's other top-level windows (its message boxes) with their
// texts. Also sets or clears a file's read-only attribute, as Explorer's property sheet does;
// measures a text in the controls' face at a character height, as a control in that font shows it
// (another program's font handle means nothing here, so the font is made again from its height);
// and reads the display-scale settings that a program's manifest gives the system.
//
//   harness_controls_report.exe window <title prefix>
//   harness_controls_report.exe read-only <file> on|off
//   harness_controls_report.exe extent <character height> <text> [<height> <text>...]
//   harness_controls_report.exe awareness <program.exe>
//
// Output, one item a line, texts in UTF-8 with line breaks written as \n:
//   window <left> <top> <width> <height>       the outer frame, screen coordinates
//   client <left> <top> <width> <height>       the client area's origin on the screen, its size
//   control <class> <x> <y> <w> <h> <state> <text>   state: v visible, e enabled, f focused (- not)
//   item <index> <selected 0|1> <text>          each entry of a list box, after its control line
//   box <title>                                 another visible top-level window of the program
//   boxtext <text>                              a text shown in that window
//   extent <width> <line height>                for each text, its extent (GetTextExtentPoint32,
//                                               "&" as given) and the font's line height
//   dpiAware <value>, dpiAwareness <value>      the manifest's settings, each when it has one
// Exit code 1 when no visible window's title starts with the prefix (or the program has no
// manifest), 2 on a usage error.
#include "harness/windows/ProgramWindows.h"

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using harness::ChildrenOf;
using harness::TextOf;

// A text for one output line: UTF-8, with line breaks written as \n.
std::string Utf8(const std::wstring& text) {
    std::string escaped;
    for (const char c : harness::Utf8(text)) {
        if (c == '\n')
            escaped += "\\n";
        else if (c != '\r')
            escaped += c;
    }
    return escaped;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The program's other visible top-level windows (its message boxes).
std::vector<HWND> OtherWindowsOf(HWND main) {
    struct Search {
        HWND main;
        DWORD process = 0;
        std::vector<HWND> others;
    } search{main, 0, {}};
    GetWindowThreadProcessId(main, &search.process);
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (window != found->main && process == found->process && IsWindowVisible(window))
                found->others.push_back(window);
            return TRUE;
        },
        LPARAM(&search));
    return search.others;
}

void ReportList(HWND list) {
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring text(std::size_t(length > 0 ? length : 0) + 1, L'\0');
        const LRESULT got = SendMessageW(list, LB_GETTEXT, i, LPARAM(text.data()));
        text.resize(got > 0 ? std::size_t(got) : 0);
        const bool selected = SendMessageW(list, LB_GETSEL, i, 0) > 0;
        std::printf("item %d %d %s\n", int(i), selected ? 1 : 0, Utf8(text).c_str());
    }
}

int ReportWindow(const std::wstring& prefix) {
    const HWND main = harness::MainWindowTitled(prefix);
    if (!main)
        return 1;
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    // The focus of another program's thread is read through its GUI thread's state.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(thread, &gui);

    RECT frame{};
    GetWindowRect(main, &frame);
    RECT client{};
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    std::printf("window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    for (HWND child : ChildrenOf(main)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&place), 2);
        const std::string state = std::string(IsWindowVisible(child) ? "v" : "-") +
                                  (IsWindowEnabled(child) ? "e" : "-") +
                                  (gui.hwndFocus == child ? "f" : "-");
        const std::wstring kind = ClassOf(child);
        std::printf("control %s %ld %ld %ld %ld %s %s\n", Utf8(kind).c_str(), place.left, place.top,
                    place.right - place.left, place.bottom - place.top, state.c_str(),
                    Utf8(TextOf(child)).c_str());
        if (_wcsicmp(kind.c_str(), L"ListBox") == 0)
            ReportList(child);
    }
    for (HWND box : OtherWindowsOf(main)) {
        std::printf("box %s\n", Utf8(TextOf(box)).c_str());
        for (HWND child : ChildrenOf(box)) {
            const std::wstring text = TextOf(child);
            if (!text.empty())
                std::printf("boxtext %s\n", Utf8(text).c_str());
        }
    }
    return 0;
}

int SetReadOnly(const std::wstring& name, bool on) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 1;
    const DWORD wanted =
        on ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesW(name.c_str(), wanted) ? 0 : 1;
}

// The face and the settings of the program's controls (platform/controls/windows/Control.cpp).
void Extent(HDC dc, int characterHeight, const std::wstring& text) {
    HFONT font = CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    DeleteObject(font);
    std::printf("extent %ld %ld\n", extent.cx, metrics.tmHeight);
}

// The manifest as the system reads it when the program starts: resource 1 of type RT_MANIFEST.
int Awareness(const std::wstring& program) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE)
        return 1;
    const struct {
        const wchar_t* space;
        const wchar_t* name;
    } settings[] = {{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
                    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"}};
    for (const auto& setting : settings) {
        wchar_t value[256] = {};
        SIZE_T written = 0;
        if (QueryActCtxSettingsW(0, context, setting.space, setting.name, value, 256, &written))
            std::printf("%s %s\n", Utf8(setting.name).c_str(), Utf8(value).c_str());
    }
    ReleaseActCtx(context);
    return 0;
}

} // namespace

// The arguments come as UTF-16, so a title or a path outside the system's code page arrives whole.
int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"window" && argc == 3)
        return ReportWindow(argv[2]);
    if (command == L"read-only" && argc == 4)
        return SetReadOnly(argv[2], std::wstring(argv[3]) == L"on");
    if (command == L"extent" && argc >= 4 && argc % 2 == 0) {
        HDC dc = GetDC(nullptr);
        for (int i = 2; i < argc; i += 2)
            Extent(dc, _wtoi(argv[i]), argv[i + 1]);
        ReleaseDC(nullptr, dc);
        return 0;
    }
    if (command == L"awareness" && argc == 3)
        return Awareness(argv[2]);
    std::fprintf(stderr,
                 "usage: harness_controls_report.exe window <title prefix>\n"
                 "       harness_controls_report.exe read-only <file> on|off\n"
                 "       harness_controls_report.exe extent <height> <text> [<height> <text>...]\n"
                 "       harness_controls_report.exe awareness <program.exe>\n");
    return 2;
}
