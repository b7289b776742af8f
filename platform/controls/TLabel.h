#pragma once

// TLabel: a static text, left-aligned and opaque in the window's colour; it never takes the
// focus. Its width follows its text (TextSize, in the label's font), also after SetBounds; its
// height is the laid-out one, or the text's height when that is more. SetCaption sizes the label
// to the new caption; an equal caption changes nothing.
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TLabel.h)
