#pragma once

#include "platform/controls/windows/Control.h"

namespace tambrix {

// The layout is given in pixels of a display at 96 pixels per inch; a window on a display of
// another scale shows it at the window's DPI over 96. This is the one place of that rule.
constexpr int kLayoutDpi = 96;

// A layout length in the device pixels of a window at `dpi`, rounded as the system rounds its own
// scaling (MulDiv: to nearest, halves away from zero).
int DevicePixels(int layoutPixels, int dpi);
// The layout length that a device length at `dpi` shows.
int LayoutPixels(int devicePixels, int dpi);
// A device length at `fromDpi` as the same length at `toDpi`.
int RescaledPixels(int devicePixels, int fromDpi, int toDpi);

// The DPI that `window` is shown at: the window's own where the system tells it, else the
// system's (a system-aware program's single scale).
int WindowDpi(NativeWindow window);

} // namespace tambrix
