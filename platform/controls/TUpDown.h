#pragma once

// TUpDown: an up-down spinner bound to an edit field (its buddy) in integer mode; both platforms'
// spinners are a BuddySpinner (platform/controls/BuddySpinner.h). Its value follows SpinnerSteps
// (platform/controls/SpinnerSteps.h): a step moves by Increment within Min and Max, from the
// field's number when it shows one, and writes the new value into the field, which raises the
// field's change event once when the text changes. The arrows repeat while held, always by the
// same step; Up and Down in the field (and on the spinner itself when it has the focus) step it
// too. The position is written into the field when the native window is made (CreateWnd) and at
// every step; binding the field leaves its text as it is.
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TUpDown.h)
