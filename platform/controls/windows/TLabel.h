#pragma once

#include "platform/controls/windows/Control.h"

#include <string>

namespace tambrix {

// A static text (STATIC), left-aligned and opaque in the window's colour; "&" is shown as it is.
// Its width follows its text; its height is the laid-out one, or the text's height when that is
// more.
class TLabel : public Control {
public:
    explicit TLabel(ControlParent* parent, const std::string& caption = {});

    std::string Caption() const { return caption_; }
    // Replaces the caption and sizes the label to it; an equal caption changes nothing.
    void SetCaption(const std::string& caption);

    // Places the label; the width is then taken from the text.
    void SetBounds(int left, int top, int width, int height);

    // Width and height of `caption` in the label's font.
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
    int layoutHeight_ = 0;
};

} // namespace tambrix
