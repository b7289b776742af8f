#pragma once

// TButton: a push button, the platform's own class (its rules: docs/controls.md, TButton).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TButton.h)
