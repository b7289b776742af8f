#pragma once

// TUpDown: an up-down spinner bound to an edit field, the platform's own class (its rules:
// docs/controls.md, TUpDown).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TUpDown.h)
