#pragma once

// TEdit: a one-line edit field, the platform's own class (its rules: docs/controls.md, TEdit).
#ifdef _WIN32
#include "platform/controls/windows/TEdit.h"
#else
#include "platform/controls/qt/TEdit.h"
#endif
