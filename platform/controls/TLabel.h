#pragma once

// TLabel: a static text, the platform's own class (its rules: docs/controls.md, TLabel).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TLabel.h)
