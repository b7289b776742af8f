#pragma once

#include "platform/controls/windows/Control.h"

#include <string>
#include <vector>

namespace tambrix {

// The label on Win32 (STATIC; "&" is shown as it is); its rules are in docs/controls.md.
class TLabel : public Control {
public:
    explicit TLabel(ControlParent* parent, const std::string& caption = {});

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The label names `control` for a screen reader: its accessible name is the caption, now and
    // after every change of it. Both are controls of the same window, which destroys them
    // together.
    void Names(Control* control);

    void SetBounds(int left, int top, int width, int height);

    // The caption's extent in the label's font, in device pixels.
    struct Size {
        int width;
        int height;
    };
    Size TextSize(const std::string& caption) const;

protected:
    void FontChanged() override;

private:
    void AutoSize();

    std::string caption_;
    std::vector<Control*> named_;
    int layoutHeight_ = 0;
};

} // namespace tambrix
