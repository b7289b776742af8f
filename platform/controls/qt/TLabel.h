#pragma once

#include "platform/controls/qt/Control.h"

#include <QLabel>
#include <string>

namespace tambrix {

// A static text, left-aligned and opaque in the window's colour. Its width follows its text; its
// height is the laid-out one, or the text's height when that is more.
class TLabel : public QtControl<QLabel> {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent, const std::string& caption = {});

    std::string Caption() const { return caption_; }
    // Replaces the caption and sizes the label to it; an equal caption changes nothing.
    void SetCaption(const std::string& caption);

    // Places the label; the width is then taken from the text.
    void SetBounds(int left, int top, int width, int height);
    // A label never takes the focus.
    void SetFocus() = delete;

    // Width and height of `caption` in the label's font.
    QSize TextSize(const QString& caption) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void AutoSize();

    std::string caption_;
    int layoutHeight_ = 0;
};

} // namespace tambrix
