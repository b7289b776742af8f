#pragma once

// The type every control converts to and the client area's type, the platform's own (their
// rules: docs/controls.md, Control.h).
#ifdef _WIN32
#include "platform/controls/windows/Control.h"
#else
#include "platform/controls/qt/Control.h"
#endif
