#include "platform/controls/ApplicationInstance.h"

#include "platform/controls/windows/Win32.h"

namespace tambrix {

// The controls of the common-controls library (the spinner, the list's hint) are registered
// before any window is made. The program's icon is the executable's resource "MAINICON", which
// the window class of every form carries.
struct ApplicationInstance::Impl {};

ApplicationInstance::ApplicationInstance(int&, char**) : impl_(std::make_unique<Impl>()) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

ApplicationInstance::~ApplicationInstance() = default;

} // namespace tambrix
