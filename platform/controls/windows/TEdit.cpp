#include "platform/controls/windows/TEdit.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/TUpDown.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/WideText.h"

namespace tambrix {

TEdit::TEdit(ControlParent* parent, const std::string& text)
    : Control(parent, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, text),
      text_(text, WideFromUtf8(text)) {
    // No length limit: nothing written is cut.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
}

std::wstring TEdit::ShownText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string TEdit::Text() const {
    return text_.Text(ShownText(), Utf8FromWide);
}

void TEdit::SetText(const std::string& newText) {
    if (text_.Write(
            newText, ShownText(), WideFromUtf8, Utf8FromWide,
            [this](const std::wstring& shown) { SetWindowTextW(Handle(), shown.c_str()); }) &&
        OnChange)
        OnChange();
}

void TEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TEdit::Command(unsigned code) {
    if (code == EN_CHANGE)
        EditedByUser();
}

void TEdit::EditedByUser() {
    // The field's own changes (typing, undo, paste, cut) arrive here; the program's writes are
    // reported by SetText itself.
    if (!text_.Edited(ShownText()))
        return;
    Application::Guard([this] {
        if (OnChange)
            OnChange();
    });
}

bool TEdit::KeyDown(unsigned key, bool shift, bool control, bool alt) {
    if (!spinner_ || shift || control || alt || (key != VK_UP && key != VK_DOWN))
        return false;
    const int direction = key == VK_UP ? +1 : -1;
    Application::Guard([this, direction] { spinner_->Step(direction); });
    return true;
}

HBRUSH TEdit::Colours(HDC dc) {
    if (!readOnly_)
        return nullptr;
    // A read-only field asks for a static's colours; it is drawn in the 3D light colour.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_3DLIGHT));
    return GetSysColorBrush(COLOR_3DLIGHT);
}

std::intptr_t TEdit::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // A click gives the focus with the caret where it was clicked.
        mouseFocus_ = true;
        const std::intptr_t result = DefaultProc(message, wParam, lParam);
        mouseFocus_ = false;
        return result;
    }
    case WM_SETFOCUS: {
        const std::intptr_t result = DefaultProc(message, wParam, lParam);
        // The whole text is selected when the focus comes from the keyboard or the program, not
        // from a click or the window becoming active again.
        if (!mouseFocus_ && !Form().RestoringFocus())
            SendMessageW(Handle(), EM_SETSEL, 0, -1);
        return result;
    }
    default:
        return DefaultProc(message, wParam, lParam);
    }
}

} // namespace tambrix
