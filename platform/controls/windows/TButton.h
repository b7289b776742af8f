#pragma once

#include "platform/controls/windows/Control.h"

#include <functional>
#include <string>

namespace tambrix {

// A push button (BUTTON, BS_PUSHBUTTON). Its caption marks the accelerator with "&" ("&Start":
// S), which the button shows underlined.
//
// The click handler runs on: a mouse press and release over it; Space or Enter (no Shift, Ctrl
// or Alt) while it has the focus; Alt plus its accelerator anywhere in the window; the
// accelerator alone while any button of the window has the focus; and Click(). Escape clicks
// nothing. Arrow keys move the focus through the window's tab order, Right and Down forwards.
class TButton : public Control {
public:
    explicit TButton(ControlParent* parent, const std::string& caption = {});

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // The character after the caption's "&", or 0.
    wchar_t Accelerator() const;

    // Runs the click handler at once and returns when it has returned; its exceptions reach
    // the caller.
    void Click();

    std::function<void()> OnClick;

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    bool Character(wchar_t character, bool control, bool alt) override;
    void Command(unsigned code) override;

private:
    void UserClick();
};

} // namespace tambrix
