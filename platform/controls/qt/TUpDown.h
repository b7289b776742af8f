#pragma once

#include "platform/controls/BuddySpinner.h"
#include "platform/controls/qt/Control.h"

#include <QWidget>

class QToolButton;

namespace tambrix {

class TEdit;

// The spinner on Qt: two auto-repeating arrow buttons; its rules are in docs/controls.md.
class TUpDown : public QtControl<QWidget>, public BuddySpinner {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent);

    void SetAssociate(TEdit* buddy);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool StepKey(QKeyEvent* event);

    QToolButton* up_;
    QToolButton* down_;
};

} // namespace tambrix
