#pragma once

// TEdit: a one-line edit field with no length limit. OnChange runs once for every real change of
// its text, whatever makes it (typing, cutting, pasting, a spinner's step, a write by the
// program); writing the text the field already holds raises nothing. SetText runs OnChange
// before it returns, and the handler's exceptions reach its caller. The text is UTF-8; bytes that
// are no valid UTF-8 are shown with replacement characters but read back unchanged while the
// field still shows them. A read-only field is drawn in a lighter shade of the window's colour.
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TEdit.h)
