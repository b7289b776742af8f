#pragma once

// TListBox: a single-selection list box, the platform's own class (its rules: docs/controls.md,
// TListBox).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TListBox.h)
