#pragma once

#include "platform/controls/windows/Control.h"

#include <string>

namespace tambrix {

// The label on Win32 (STATIC; "&" is shown as it is); its rules are in docs/controls.md.
class TLabel : public Control {
public:
    explicit TLabel(ControlParent* parent, const std::string& caption = {});

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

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
    int layoutHeight_ = 0;
};

} // namespace tambrix
