#pragma once

#include "platform/controls/FieldText.h"
#include "platform/controls/windows/Control.h"

#include <functional>
#include <string>

namespace tambrix {

class TUpDown;

// The edit field on Win32 (EDIT, with a sunken border; read-only drawn in the 3D light colour);
// its rules are in docs/controls.md.
class TEdit : public Control {
public:
    explicit TEdit(ControlParent* parent, const std::string& text = {});

    std::string Text() const;
    void SetText(const std::string& text);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    std::function<void()> OnChange;

    // The spinner that Up and Down step while the field has the focus (TUpDown::SetAssociate).
    void SetSpinner(TUpDown* spinner) { spinner_ = spinner; }

    bool KeyDown(unsigned key, bool shift, bool control, bool alt) override;
    void Command(unsigned code) override;
    HBRUSH__* Colours(HDC__* dc) override;

protected:
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;

private:
    std::wstring ShownText() const;
    void EditedByUser();

    FieldText<std::wstring> text_;
    TUpDown* spinner_ = nullptr;
    bool readOnly_ = false;
    bool mouseFocus_ = false;
};

} // namespace tambrix
