#include "platform/controls/ApplicationInstance.h"

#include "platform/controls/windows/Win32.h"

#include <objbase.h>

namespace tambrix {

// The controls of the common-controls library (the spinner, the list's hint) are registered
// before any window is made. The program's icon is the executable's resource "MAINICON", which
// the window class of every form carries. The window's thread is a single-threaded COM apartment,
// which the controls' accessible objects are handed to screen readers from (AccessibleObject.h);
// where COM cannot start, the screen readers get the system's own objects.
struct ApplicationInstance::Impl {
    Impl() : com(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~Impl() {
        if (com)
            CoUninitialize();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool com;
};

ApplicationInstance::ApplicationInstance(int&, char**) : impl_(std::make_unique<Impl>()) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

ApplicationInstance::~ApplicationInstance() = default;

} // namespace tambrix
