#pragma once

// The Windows headers for the controls' sources, without the macros that clash with the standard
// library (min, max) and without the parts of the API that the controls do not use.
// The W forms throughout (resource identifiers such as IDC_ARROW included).
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The common controls' header needs the base types first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
