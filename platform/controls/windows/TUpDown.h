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

    // A spin button for a screen reader, whose value is the number a step starts from (the
    // system's own object of an up-down control is one only on some systems).
    long AccessibleRole() const override;
    std::optional<std::string> AccessibleValue() const override;

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    std::intptr_t Notify(const void* header) override;
};

} // namespace tambrix
