#pragma once

// TForm: a top-level window with absolutely placed controls, the platform's own class (its rules:
// docs/controls.md, TForm).
#ifdef _WIN32
#include "platform/controls/windows/TForm.h"
#else
#include "platform/controls/qt/TForm.h"
#endif
