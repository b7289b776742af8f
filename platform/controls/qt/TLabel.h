#pragma once

#include "platform/controls/qt/Control.h"

#include <QLabel>
#include <QPointer>
#include <string>
#include <vector>

namespace tambrix {

// The label on Qt (QLabel); its rules are in docs/controls.md.
class TLabel : public QtControl<QLabel> {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent, const std::string& caption = {});

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The label names `control` for a screen reader: its accessible name is the caption, now and
    // after every change of it.
    void Names(QWidget* control);

    void SetBounds(int left, int top, int width, int height);
    // A label never takes the focus.
    void SetFocus() = delete;

    QSize TextSize(const QString& caption) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void AutoSize();

    std::string caption_;
    std::vector<QPointer<QWidget>> named_;
    int layoutHeight_ = 0;
};

} // namespace tambrix
