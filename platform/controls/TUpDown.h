#pragma once

// TUpDown: an up-down spinner bound to an edit field, the platform's own class (its rules:
// docs/controls.md, TUpDown).
#ifdef _WIN32
#include "platform/controls/windows/TUpDown.h"
#else
#include "platform/controls/qt/TUpDown.h"
#endif
