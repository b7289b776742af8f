/*
 * Sizes a STATIC window to its text. Construction and each change of caption, font or bounds end
 * in AutoSize, which measures the caption through TextSize and resizes the window without moving
 * it. A new caption is also passed on to the controls that Names has collected.
 */
#include "platform/controls/windows/TLabel.h"

#include "platform/controls/windows/DisplayScale.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/windows/WideText.h"

#include <algorithm>

namespace tambrix {

TLabel::TLabel(ControlParent* parent, const std::string& caption)
    : Control(parent, L"STATIC", SS_LEFT | SS_NOPREFIX, 0, caption), caption_(caption) {
    SetTabStop(false);
    AutoSize();
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    SetWindowTextW(Handle(), WideFromUtf8(caption).c_str());
    AutoSize();
    for (Control* control : named_)
        control->SetAccessibleName(caption_);
}

void TLabel::Names(Control* control) {
    named_.push_back(control);
    control->SetAccessibleName(caption_);
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    // Kept in layout pixels and set first, because AutoSize reads it as the least height. The
    // width passed in does not last: AutoSize replaces it with the text's.
    layoutHeight_ = height;
    Control::SetBounds(left, top, width, height);
    AutoSize();
}

TLabel::Size TLabel::TextSize(const std::string& caption) const {
    const std::wstring text = WideFromUtf8(caption);
    HDC dc = GetDC(Handle());
    const HGDIOBJ previous =
        SelectObject(dc, ControlFont(DevicePixels(FontHeight(), Form().Dpi())));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // The height is the font's, so it is the same for each caption.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(Handle(), dc);
    return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

void TLabel::FontChanged() {
    AutoSize();
}

void TLabel::AutoSize() {
    const Size size = TextSize(caption_);
    const int height = std::max(size.height, DevicePixels(layoutHeight_, Form().Dpi()));
    SetWindowPos(Handle(), nullptr, 0, 0, size.width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tambrix
