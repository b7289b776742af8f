#pragma once

#include "platform/controls/Control.h"

#include <functional>
#include <vector>

namespace tambrix {

class BuddySpinner;

// What each platform's TForm shares: its showing sequence (docs/controls.md, TForm::Show) and the
// control that gets the focus once it is shown. The platform adds the primitives: whether the
// window is on the screen, its spinners, the scroll range, putting it on the screen, and giving
// it the focus.
class FormShowing {
public:
    void SetActiveControl(Control* control) { activeControl_ = control; }
    Control* ActiveControl() const { return activeControl_; }

    void Show();
    bool CountsAsVisible() const { return showing_ || OnScreen(); }
    // A focus asked for while the window is being shown, given once it is on the screen.
    void SetPendingFocus(Control* control) { pendingFocus_ = control; }

    virtual bool OnScreen() const = 0;
    virtual void UpdateScrollRange() = 0;

    std::function<void()> OnShow;

protected:
    FormShowing() = default;
    virtual ~FormShowing() = default;
    FormShowing(const FormShowing&) = delete;
    FormShowing& operator=(const FormShowing&) = delete;

    virtual std::vector<BuddySpinner*> Spinners() const = 0;
    virtual void PutOnScreen() = 0;
    // Brings the window to the front with the focus on `focus` (null, or one that cannot take
    // it: the window's own choice).
    virtual void Activate(Control* focus) = 0;

private:
    Control* activeControl_ = nullptr;
    Control* pendingFocus_ = nullptr;
    bool showing_ = false;
};

} // namespace tambrix
