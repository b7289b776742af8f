#include "platform/controls/windows/DisplayScale.h"

#include "platform/controls/windows/Win32.h"

namespace tambrix {

int DevicePixels(int layoutPixels, int dpi) {
    return MulDiv(layoutPixels, dpi, kLayoutDpi);
}

int LayoutPixels(int devicePixels, int dpi) {
    return MulDiv(devicePixels, kLayoutDpi, dpi);
}

int RescaledPixels(int devicePixels, int fromDpi, int toDpi) {
    return MulDiv(devicePixels, toDpi, fromDpi);
}

int WindowDpi(NativeWindow window) {
    // GetDpiForWindow exists from Windows 10 (1607) on; it is looked up so that the program
    // still starts on older systems.
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kLayoutDpi;
}

} // namespace tambrix
