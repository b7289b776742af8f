#pragma once

// The type every control converts to and the client area's type, the platform's own (their
// rules: docs/controls.md, Control.h).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(Control.h)
