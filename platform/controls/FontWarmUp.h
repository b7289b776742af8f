#pragma once

#include <thread>

namespace tambrix {

// Loads the font configuration on a thread of its own while the application object starts (its
// rules: docs/controls.md, FontWarmUp).
std::jthread StartFontWarmUp();

} // namespace tambrix
