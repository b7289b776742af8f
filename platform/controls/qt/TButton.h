#pragma once

#include "platform/controls/qt/Control.h"

#include <QPushButton>
#include <functional>
#include <string>

namespace tambrix {

// A push button. Its caption marks the accelerator with "&" ("&Start": S).
//
// The click handler runs on: a mouse press and release over it; Space or Enter (no Shift, Ctrl
// or Alt) while it has the focus; Alt plus its accelerator anywhere in the window; the
// accelerator alone while any button of the window has the focus; and Click(). Escape clicks
// nothing. Arrow keys move the focus through the window's tab order, Right and Down forwards.
class TButton : public QtControl<QPushButton> {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent, const std::string& caption = {});

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // The character after the caption's "&", or a null character.
    QChar Accelerator() const;

    // Runs the click handler at once and returns when it has returned; its exceptions reach
    // the caller.
    void Click();

    std::function<void()> OnClick;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UserClick();
};

} // namespace tambrix
