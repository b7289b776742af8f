#pragma once

#include <cstdint>

namespace tambrix {

class Control;

// Answers the system's question for a control's accessible object (WM_GETOBJECT, OBJID_CLIENT)
// when the control has something of its own to tell a screen reader: its name, its description,
// its role or its value (Control::Accessible*). The answer is the system's standard object for the
// window with those replaced; everything else (state, place, children, actions) stays the
// system's. Returns false, with nothing answered, for a control that tells nothing of its own.
bool AnswerAccessibleObject(Control& control, std::uintptr_t wParam, std::intptr_t lParam,
                            std::intptr_t& result);

} // namespace tambrix
