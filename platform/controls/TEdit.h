#pragma once

// The platform's own definition: the controls derive from the window library's types.
#ifdef _WIN32
#include "platform/controls/windows/TEdit.h"
#else
#include "platform/controls/qt/TEdit.h"
#endif
