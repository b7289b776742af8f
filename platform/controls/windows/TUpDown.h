#pragma once

#include "platform/controls/BuddySpinner.h"
#include "platform/controls/windows/Control.h"

namespace tambrix {

class TEdit;

// The spinner on Win32: UPDOWN_CLASS, arrows stacked vertically; its rules are in docs/controls.md.
// It is placed where it is laid out: it neither moves nor narrows its buddy.
class TUpDown : public Control, public BuddySpinner {
public:
    explicit TUpDown(ControlParent* parent);

    void SetAssociate(TEdit* buddy);

    // Also gives the native control one acceleration entry: its arrows never speed up.
    void SetIncrement(int increment);

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    std::intptr_t Notify(const void* header) override;
};

} // namespace tambrix
