#pragma once

#include "platform/controls/qt/Control.h"

#include <QPushButton>
#include <functional>
#include <string>

namespace tambrix {

// The push button on Qt (QPushButton); its rules are in docs/controls.md.
class TButton : public QtControl<QPushButton> {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent, const std::string& caption = {});

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // A null character when there is none.
    QChar Accelerator() const;

    void Click();

    std::function<void()> OnClick;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UserClick();
};

} // namespace tambrix
