#pragma once

#include "platform/controls/windows/Control.h"

#include <optional>
#include <string>

namespace tambrix {

class TEdit;

// An up-down spinner (UPDOWN_CLASS, arrows stacked vertically) bound to an edit field, its buddy,
// in integer mode.
//
// A step raises or lowers the value by Increment, never past Min or Max (no wrap), and writes
// the new value into the field as plain decimal digits, which raises the field's change event
// once when the text changes. A step starts from the number the field shows when it holds one,
// else from the spinner's own position. The arrows repeat while held, always by the same step;
// Up and Down in the field (and on the spinner itself when it has the focus) step it too. The
// spinner is placed where it is laid out: it neither moves nor narrows its buddy.
class TUpDown : public Control {
public:
    explicit TUpDown(ControlParent* parent, const std::string& unused = {});

    // Binds the field. Its text is left as it is; the position is written when the native
    // window is made (CreateWnd) and at every step.
    void SetAssociate(TEdit* buddy);
    TEdit* Associate() const { return buddy_; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment() const { return increment_; }
    int Position() const { return position_; }
    void SetRange(int min, int max);
    void SetIncrement(int increment);
    // Sets the position (kept within the range) and writes it into the field.
    void SetPosition(int position);

    // One step up (+1) or down (-1). Exceptions of the field's change handler reach the caller.
    void Step(int direction);

    // The window is shown for the first time: the spinner writes its position into the field.
    void CreateWnd();

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    std::intptr_t Notify(const void* header) override;

private:
    void WritePosition();
    std::optional<long long> NumberInField() const;

    TEdit* buddy_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

} // namespace tambrix
