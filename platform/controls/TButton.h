#pragma once

// TButton: a push button. Its caption marks the accelerator with "&" ("&Start": S), which the
// button shows underlined; Accelerator() is the character after the "&".
//
// The click handler runs on: a mouse press and release over it; Space or Enter (no Shift, Ctrl
// or Alt) while it has the focus; Alt plus its accelerator anywhere in the window; the
// accelerator alone while any button of the window has the focus; and Click(), which returns
// when the handler has returned and lets its exceptions reach the caller. Escape clicks nothing.
// Arrow keys move the focus through the window's tab order, Right and Down forwards.
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TButton.h)
