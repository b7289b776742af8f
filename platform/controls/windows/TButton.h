#pragma once

#include "platform/controls/windows/Control.h"

#include <functional>
#include <string>

namespace tambrix {

// The push button on Win32 (BUTTON, BS_PUSHBUTTON); its rules are in docs/controls.md.
class TButton : public Control {
public:
    explicit TButton(ControlParent* parent, const std::string& caption = {});

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // 0 when there is none.
    wchar_t Accelerator() const;

    void Click();

    std::function<void()> OnClick;

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    bool Character(wchar_t character, bool control, bool alt) override;
    void Command(unsigned code) override;

private:
    void UserClick();
};

} // namespace tambrix
