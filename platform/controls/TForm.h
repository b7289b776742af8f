#pragma once

// TForm: a top-level window with absolutely placed controls, the platform's own class (its rules:
// docs/controls.md, TForm).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TForm.h)
