#pragma once

// TForm: a top-level window with absolutely placed controls. Controls are children of Client();
// their positions are within the client area. The window is sizeable and shows scroll bars when
// it is smaller than its controls (UpdateScrollRange: the extent of the controls); no control
// moves or grows with it. SetBounds takes the position and the outer size (frame and title bar
// included).
//
// The showing sequence (Show): the controls' native creation (a spinner writes its position into
// its field), OnShow, then the window goes on the screen and gets the focus: the ActiveControl,
// unless OnShow moved it (SetPendingFocus, called by FocusControl while the window is being shown
// but not yet on the screen). From the start of this sequence the window counts as visible
// (CountsAsVisible), so OnShow may move the focus.
//
// Close: every way of closing the window (Exit, the close box, Alt+F4, a log-off, the session
// manager) comes here and goes through its CloseQueryGate (platform/controls/CloseQueryGate.h):
// the close query, and on a granted close the application's quit request. Returns whether the
// close was granted.
//
// The focus moves through the tab order (SetTabOrder) by the rule of NextInFocusOrder
// (platform/controls/FocusOrder.h): SelectNext moves it from a control to the next (or previous)
// one that can take it; with tabStopsOnly false, controls that are no tab stops count as well
// (arrow keys on buttons).
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TForm.h)
