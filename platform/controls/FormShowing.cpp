#include "platform/controls/FormShowing.h"

#include "platform/controls/Application.h"
#include "platform/controls/BuddySpinner.h"

namespace tambrix {

void FormShowing::Show() {
    if (OnScreen())
        return;
    showing_ = true;
    pendingFocus_ = nullptr;
    // The controls' native windows are made: a spinner writes its position into its field.
    Application::Guard([this] {
        for (BuddySpinner* spinner : Spinners())
            spinner->CreateWnd();
    });
    Application::Guard([this] {
        if (OnShow)
            OnShow();
    });
    UpdateScrollRange();
    PutOnScreen();
    showing_ = false;
    Control* focus = pendingFocus_ ? pendingFocus_ : activeControl_;
    pendingFocus_ = nullptr;
    Activate(focus);
}

} // namespace tambrix
