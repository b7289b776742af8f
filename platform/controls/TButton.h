#pragma once

// TButton: a push button, the platform's own class (its rules: docs/controls.md, TButton).
#ifdef _WIN32
#include "platform/controls/windows/TButton.h"
#else
#include "platform/controls/qt/TButton.h"
#endif
