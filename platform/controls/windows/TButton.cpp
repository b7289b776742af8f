/*
 * Wraps the native push button so that the mouse, Space and Enter all end in OnClick. Command and
 * KeyDown go through UserClick, which guards the handler; Click runs it bare, and
 * TForm::ClickAccelerator adds the guard itself. The caption lives in the native window, and
 * Accelerator reads it afresh on each call.
 */
#include "platform/controls/windows/TButton.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/WideText.h"

namespace tambrix {

TButton::TButton(ControlParent* parent, const std::string& caption)
    : Control(parent, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, caption) {}

std::string TButton::Caption() const {
    // One extra place for the terminating null; the resize then cuts to the length actually
    // copied.
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(Handle(), caption.data(), static_cast<int>(caption.size()))));
    return Utf8FromWide(caption);
}

void TButton::SetCaption(const std::string& caption) {
    SetWindowTextW(Handle(), WideFromUtf8(caption).c_str());
}

wchar_t TButton::Accelerator() const {
    const std::wstring caption = WideFromUtf8(Caption());
    // In "Save && &Quit" the pair at 5 and 6 is skipped and the "&" at 8 gives Q. A lone "&" at
    // the end marks nothing.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] != L'&')
            return caption[i + 1];
        ++i; // "&&" is a literal "&"
    }
    return 0;
}

void TButton::Click() {
    if (OnClick)
        OnClick();
}

void TButton::UserClick() {
    Application::Guard([this] { Click(); });
}

void TButton::Command(unsigned code) {
    // The native button reports a mouse click and Space.
    if (code == BN_CLICKED)
        UserClick();
}

bool TButton::KeyDown(unsigned key, bool shift, bool control, bool alt) {
    const bool plain = !shift && !control && !alt;
    switch (key) {
    case VK_RETURN:
        // Enter with a modifier clicks nothing but is still used up.
        if (plain)
            UserClick();
        return true;
    case VK_RIGHT:
    case VK_DOWN:
    case VK_LEFT:
    case VK_UP:
        if (!plain)
            return false;
        // The arrows also reach controls that are not tab stops.
        Form().SelectNext(this, key == VK_RIGHT || key == VK_DOWN, false);
        return true;
    default:
        return false;
    }
}

bool TButton::Character(wchar_t character, bool control, bool alt) {
    // A letter alone while a button has the focus: the button whose accelerator it is.
    if (control || alt)
        return false;
    return Form().ClickAccelerator(character);
}

} // namespace tambrix
