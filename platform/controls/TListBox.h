#pragma once

// TListBox: a single-selection list box, the platform's own class (its rules: docs/controls.md,
// TListBox).
#ifdef _WIN32
#include "platform/controls/windows/TListBox.h"
#else
#include "platform/controls/qt/TListBox.h"
#endif
