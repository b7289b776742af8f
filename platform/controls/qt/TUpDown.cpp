#include "platform/controls/qt/TUpDown.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/SpinnerAccessible.h"
#include "platform/controls/qt/TEdit.h"

#include <QKeyEvent>
#include <QToolButton>

namespace tambrix {

TUpDown::TUpDown(QWidget* parent)
    : QtControl(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    InstallSpinnerAccessible();
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->setAutoRaise(false);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // `pressed` comes once at the press and once at every repeat, never at the release: one
    // step each, at a constant increment however long the arrow is held.
    connect(up_, &QToolButton::pressed, this, [this] { Application::Guard([this] { Step(+1); }); });
    connect(down_, &QToolButton::pressed, this,
            [this] { Application::Guard([this] { Step(-1); }); });
}

void TUpDown::SetAssociate(TEdit* buddy) {
    // The old edit has to lose the filter before Bind() changes what Associate() returns; a null
    // buddy just detaches.
    if (Associate())
        Associate()->removeEventFilter(this);
    Bind(buddy);
    if (buddy)
        buddy->installEventFilter(this);
}

bool TUpDown::StepKey(QKeyEvent* event) {
    // With Ctrl, Alt or Shift held, the key keeps its usual handling in the edit.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    const int direction = event->key() == Qt::Key_Up ? +1 : -1;
    Application::Guard([this, direction] { Step(direction); });
    return true;
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the edit, so its own reaction to Up and Down does not run
    // as well.
    if (watched == Associate() && event->type() == QEvent::KeyPress &&
        StepKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    if (!StepKey(event))
        QWidget::keyPressEvent(event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

} // namespace tambrix
