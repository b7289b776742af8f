#pragma once

#include "platform/controls/windows/Control.h"

#include <functional>
#include <string>

namespace tambrix {

class TUpDown;

// A one-line edit field (EDIT) with a sunken border and no length limit. OnChange runs once for
// every real change of its text, whatever makes it (typing, cutting, pasting, a spinner's step, a
// write by the program); writing the text the field already holds raises nothing. The text is
// UTF-8; bytes that are no valid UTF-8 are shown with replacement characters but read back
// unchanged while the field still shows them. A read-only field is drawn in the 3D light colour.
class TEdit : public Control {
public:
    explicit TEdit(ControlParent* parent, const std::string& text = {});

    std::string Text() const;
    // Replaces the text; when it differs, runs OnChange before returning. Exceptions of the
    // handler reach the caller.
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

    std::string raw_;    // the bytes last written by the program
    std::wstring shown_; // what they look like in the field
    std::wstring last_;  // the text at the last change event
    TUpDown* spinner_ = nullptr;
    bool readOnly_ = false;
    bool writing_ = false;
    bool mouseFocus_ = false;
};

} // namespace tambrix
