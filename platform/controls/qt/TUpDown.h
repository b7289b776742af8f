#pragma once

#include "platform/controls/SpinnerSteps.h"
#include "platform/controls/qt/Control.h"

#include <QWidget>

class QToolButton;

namespace tambrix {

class TEdit;

// The spinner on Qt: two auto-repeating arrow buttons; its rules are in
// platform/controls/TUpDown.h.
class TUpDown : public QtControl<QWidget> {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent);

    void SetAssociate(TEdit* buddy);
    TEdit* Associate() const { return buddy_; }

    int Min() const { return steps_.Min(); }
    int Max() const { return steps_.Max(); }
    int Increment() const { return steps_.Increment(); }
    int Position() const { return steps_.Position(); }
    void SetRange(int min, int max) { steps_.SetRange(min, max); }
    void SetIncrement(int increment) { steps_.SetIncrement(increment); }
    // Sets the position (kept within the range) and writes it into the field.
    void SetPosition(int position);

    // One step up (+1) or down (-1). Exceptions of the field's change handler reach the caller.
    void Step(int direction);

    void CreateWnd();

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WritePosition();
    bool StepKey(QKeyEvent* event);

    QToolButton* up_;
    QToolButton* down_;
    TEdit* buddy_ = nullptr;
    SpinnerSteps steps_;
};

} // namespace tambrix
