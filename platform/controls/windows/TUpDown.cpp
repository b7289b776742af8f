#include "platform/controls/windows/TUpDown.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/TEdit.h"
#include "platform/controls/windows/Win32.h"

#include <oleacc.h>
#include <string>

namespace tambrix {

// The native control keeps no buddy and writes no text (no UDS_SETBUDDYINT, no UDS_ALIGN*): it
// only reports its arrows, and every step is this class's, by SpinnerSteps. It could
// otherwise move and narrow the field, and would step from its own idea of the field's number.
// Its own range is 0..2 with the position held at 1, so that it reports both arrows always,
// also where its position would sit at a bound while the field shows another number.
TUpDown::TUpDown(ControlParent* parent) : Control(parent, UPDOWN_CLASSW, 0, 0, {}) {
    SetTabStop(false);
    SendMessageW(Handle(), UDM_SETRANGE32, 0, 2);
    SendMessageW(Handle(), UDM_SETPOS32, 0, 1);
}

void TUpDown::SetAssociate(TEdit* buddy) {
    if (Associate())
        Associate()->SetSpinner(nullptr);
    Bind(buddy);
    if (buddy)
        buddy->SetSpinner(this);
}

void TUpDown::SetIncrement(int increment) {
    BuddySpinner::SetIncrement(increment);
    // One entry: the step never grows with the time that an arrow is held.
    UDACCEL acceleration{0, static_cast<UINT>(increment)};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&acceleration));
}

long TUpDown::AccessibleRole() const {
    return ROLE_SYSTEM_SPINBUTTON;
}

std::optional<std::string> TUpDown::AccessibleValue() const {
    return std::to_string(ShownValue());
}

bool TUpDown::KeyDown(unsigned key, bool shift, bool control, bool alt) {
    if (shift || control || alt || (key != VK_UP && key != VK_DOWN))
        return false;
    const int direction = key == VK_UP ? +1 : -1;
    Application::Guard([this, direction] { Step(direction); });
    return true;
}

std::intptr_t TUpDown::Notify(const void* header) {
    const auto* change = static_cast<const NMUPDOWN*>(header);
    if (change->hdr.code != UDN_DELTAPOS)
        return 0;
    // A press of an arrow, and each repeat while it is held: one step, taken here; the nonzero
    // answer keeps the native control from changing its position by itself.
    if (change->iDelta != 0) {
        const int direction = change->iDelta > 0 ? +1 : -1;
        Application::Guard([this, direction] { Step(direction); });
    }
    return TRUE;
}

} // namespace tambrix
