#pragma once

#include "platform/controls/qt/Control.h"

#include <QWidget>
#include <optional>
#include <string>

class QToolButton;

namespace tambrix {

class TEdit;

// An up-down spinner bound to an edit field (its buddy) in integer mode.
//
// A step raises or lowers the value by Increment, never past Min or Max (no wrap), and writes
// the new value into the field as plain decimal digits, which raises the field's change event
// once when the text changes. A step starts from the number the field shows when it holds one,
// else from the spinner's own position. The arrows repeat while held, always by the same step;
// Up and Down in the field (and on the spinner itself when it has the focus) step it too.
class TUpDown : public QtControl<QWidget> {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent);

    // Binds the field. Its text is left as it is; the position is written when the native
    // window is made (CreateWnd) and at every step.
    void SetAssociate(TEdit* buddy);
    TEdit* Associate() const { return buddy_; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment() const { return increment_; }
    int Position() const { return position_; }
    void SetRange(int min, int max);
    void SetIncrement(int increment) { increment_ = increment; }
    // Sets the position (kept within the range) and writes it into the field.
    void SetPosition(int position);

    // One step up (+1) or down (-1). Exceptions of the field's change handler reach the caller.
    void Step(int direction);

    // The native window is made: the spinner writes its position into the field.
    void CreateWnd();

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WritePosition();
    std::optional<long long> NumberInField() const;
    bool StepKey(QKeyEvent* event);

    QToolButton* up_;
    QToolButton* down_;
    TEdit* buddy_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

} // namespace tambrix
