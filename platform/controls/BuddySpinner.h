#pragma once

#include "platform/controls/SpinnerSteps.h"

namespace tambrix {

class TEdit;

// What each platform's TUpDown shares: its value (SpinnerSteps) and the field it writes that
// value into (its buddy). The platform adds the arrows, the keys and how it hears of the field.
class BuddySpinner {
public:
    TEdit* Associate() const { return buddy_; }

    int Min() const { return steps_.Min(); }
    int Max() const { return steps_.Max(); }
    int Increment() const { return steps_.Increment(); }
    int Position() const { return steps_.Position(); }
    void SetRange(int min, int max) { steps_.SetRange(min, max); }
    void SetIncrement(int increment) { steps_.SetIncrement(increment); }
    void SetPosition(int position);
    // The value a screen reader reads: the number the field shows when it holds one, else the
    // position (where a step would start from).
    long long ShownValue() const;

    // One step up (+1) or down (-1). Exceptions of the field's change handler reach the caller.
    void Step(int direction);
    void CreateWnd();

protected:
    BuddySpinner() = default;
    ~BuddySpinner() = default;
    // Binds the field; its text is left as it is.
    void Bind(TEdit* buddy) { buddy_ = buddy; }

private:
    void WritePosition();

    TEdit* buddy_ = nullptr;
    SpinnerSteps steps_;
};

} // namespace tambrix
