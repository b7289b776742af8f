#include "platform/controls/Application.h"

#include "platform/controls/ApplicationLoop.h"
#include "platform/controls/Utf16Text.h"
#include "platform/controls/windows/MessageLoop.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/ExecutablePath.h"
#include "platform/core/windows/WideText.h"

namespace tambrix {

int RunApplicationLoop() {
    // A handler may run for long (a run of the beat loop services the messages itself); the loop
    // sees a quit request once the outermost handler has returned.
    while (!Application::Terminated()) {
        MSG message{};
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0 || result == -1)
            break;
        HandleMessage(message);
    }
    return 0;
}

void EndApplicationLoop() {
    // No WM_QUIT: it would end every later modal loop (an error box shown in the run's last beat)
    // at once. The loop only needs waking, should it be waiting when the request comes from a
    // message that it did not dispatch itself.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Application::ShowException(std::string_view message) {
    const std::wstring text = WideFromUtf8(ErrorText(message));
    const std::wstring title = WideFromUtf8(Title());
    // The box belongs to the window that was active, which it disables while it shows and which
    // gets the keyboard back afterwards; with none (an error while the window is being made) it
    // holds every window of the program.
    HWND owner = GetActiveWindow();
    const UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | modality);
}

std::string Application::Title() {
    return TitleFromPath(ExecutablePath());
}

std::string Application::TitleFromPath(std::string_view executablePath) {
    std::wstring name = WideFromUtf8(executablePath);
    const auto folderEnd = name.find_last_of(L"\\/");
    if (folderEnd != std::wstring::npos)
        name.erase(0, folderEnd + 1);
    return Utf8FromWide(TitleFromFileName(std::move(name), [](const std::wstring& rest) {
        const int size = static_cast<int>(rest.size());
        const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, rest.c_str(), size,
                                         nullptr, 0, nullptr, nullptr, 0);
        std::wstring lower(static_cast<std::size_t>(length), L'\0');
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, rest.c_str(), size, lower.data(),
                      length, nullptr, nullptr, 0);
        return lower;
    }));
}

} // namespace tambrix
