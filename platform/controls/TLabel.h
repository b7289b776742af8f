#pragma once

// TLabel: a static text, the platform's own class (its rules: docs/controls.md, TLabel).
#ifdef _WIN32
#include "platform/controls/windows/TLabel.h"
#else
#include "platform/controls/qt/TLabel.h"
#endif
