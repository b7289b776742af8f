#include "platform/controls/CrossThreadWakeTarget.h"
#include "platform/controls/windows/Win32.h"

namespace tambrix::wake {

namespace {
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kClassName[] = L"TambrixCrossThreadWake";
} // namespace

// A message-only window of the window's thread: PostMessage to it is safe from any thread, and
// its messages are dispatched by every loop that services the thread (the program's, a run's
// pump, a message box's), where a thread message would be lost in a modal loop.
struct Target {
    std::function<void()> delivered;
    HWND window = nullptr;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kWakeMessage) {
            if (auto* target = reinterpret_cast<Target*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                target->delivered();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

Target* MakeTarget(std::function<void()> delivered) {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Target::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    auto* target = new Target{std::move(delivered)};
    if (registered != 0)
        target->window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    if (target->window != nullptr)
        SetWindowLongPtrW(target->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
    return target;
}

void Post(Target& target) {
    if (target.window != nullptr)
        PostMessageW(target.window, kWakeMessage, 0, 0);
}

void Destroy(Target* target) {
    if (target->window != nullptr)
        DestroyWindow(target->window);
    delete target;
}

} // namespace tambrix::wake
