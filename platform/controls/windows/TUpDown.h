#pragma once

#include "platform/controls/SpinnerSteps.h"
#include "platform/controls/windows/Control.h"

#include <string>

namespace tambrix {

class TEdit;

// The spinner on Win32: UPDOWN_CLASS, arrows stacked vertically; its rules are in
// platform/controls/TUpDown.h. It is placed where it is laid out: it neither moves nor narrows
// its buddy.
class TUpDown : public Control {
public:
    explicit TUpDown(ControlParent* parent, const std::string& unused = {});

    void SetAssociate(TEdit* buddy);
    TEdit* Associate() const { return buddy_; }

    int Min() const { return steps_.Min(); }
    int Max() const { return steps_.Max(); }
    int Increment() const { return steps_.Increment(); }
    int Position() const { return steps_.Position(); }
    void SetRange(int min, int max) { steps_.SetRange(min, max); }
    void SetIncrement(int increment);
    // Sets the position (kept within the range) and writes it into the field.
    void SetPosition(int position);

    // One step up (+1) or down (-1). Exceptions of the field's change handler reach the caller.
    void Step(int direction);

    void CreateWnd();

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    std::intptr_t Notify(const void* header) override;

private:
    void WritePosition();

    TEdit* buddy_ = nullptr;
    SpinnerSteps steps_;
};

} // namespace tambrix
