#pragma once

// TEdit: a one-line edit field, the platform's own class (its rules: docs/controls.md, TEdit).
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TEdit.h)
