#include "platform/controls/qt/TForm.h"

#include "platform/controls/Application.h"
#include "platform/controls/FocusOrder.h"
#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TButton.h"
#include "platform/controls/qt/TUpDown.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>

namespace tambrix {

TForm::TForm(QWidget* parent) : QScrollArea(parent), client_(new QWidget) {
    // The program ends only through a granted close, never because a window (an error box
    // shown before the main window) was the last one to close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    // The window's colour is the system's colour of button faces.
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
    setWidget(client_);
    setFont(ControlFont(11));
    ApplyWindowFlags();
}

TForm::~TForm() = default;

void TForm::SetBounds(int left, int top, int width, int height) {
    outerSize_ = QSize(width, height);
    move(left, top);
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(outerSize_ - frame);
}

std::string TForm::Caption() const {
    return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

void TForm::SetBorderIcons(int icons) {
    if (icons == borderIcons_)
        return;
    borderIcons_ = icons;
    const bool wasVisible = isVisible();
    ApplyWindowFlags();
    if (wasVisible)
        QWidget::show(); // changing the flags hides a window
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_ & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
}

void TForm::SetName(const std::string& name) {
    setObjectName(ToQString(name));
}

void TForm::SetTabOrder(std::vector<Control*> controls) {
    tabOrder_ = std::move(controls);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
}

void TForm::UpdateScrollRange() {
    QSize extent;
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        extent =
            extent.expandedTo(QSize(child->geometry().right() + 1, child->geometry().bottom() + 1));
    }
    client_->setMinimumSize(extent);
}

std::vector<BuddySpinner*> TForm::Spinners() const {
    const QList<TUpDown*> spinners = client_->findChildren<TUpDown*>();
    return {spinners.begin(), spinners.end()};
}

void TForm::PutOnScreen() {
    QWidget::show();
    AdjustToFrame();
}

void TForm::Activate(Control* focus) {
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
    raise();
    activateWindow();
}

bool TForm::Close() {
    return closeQuery_.Close(OnCloseQuery);
}

void TForm::closeEvent(QCloseEvent* event) {
    // The window is never hidden by a close: a granted close ends the program, and the window
    // stays on the screen until then.
    event->ignore();
    Close();
}

void TForm::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && OnSettingChange)
        Application::Guard(OnSettingChange);
    if (event->type() == QEvent::WindowStateChange && !(borderIcons_ & biMaximize) &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // A window manager that maximises regardless of the hints is undone.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        });
    }
}

bool TForm::event(QEvent* event) {
    const bool result = QScrollArea::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        AdjustToFrame();
        break;
    default:
        break;
    }
    return result;
}

void TForm::AdjustToFrame() {
    // The outer size includes the window manager's frame, which is known only once the window
    // is on the screen: the client area is resized once, when the frame first shows up.
    if (frameAdjusted_ || !isVisible() || outerSize_.isEmpty())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty())
        return;
    frameAdjusted_ = true;
    if (frameGeometry().size() != outerSize_)
        resize(outerSize_ - frame);
}

bool TForm::focusNextPrevChild(bool next) {
    QWidget* from = QApplication::focusWidget();
    if (tabOrder_.empty())
        return QScrollArea::focusNextPrevChild(next);
    SelectNext(from, next, true);
    return true;
}

void TForm::SelectNext(QWidget* from, bool forward, bool tabStopsOnly) {
    Control* next =
        NextInFocusOrder(tabOrder_, from, forward, [tabStopsOnly](const Control* candidate) {
            return candidate->isVisible() && candidate->isEnabled() &&
                   (!tabStopsOnly || (candidate->focusPolicy() & Qt::TabFocus));
        });
    if (!next)
        return;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ensureWidgetVisible(next, 0, 0);
}

bool TForm::ClickAccelerator(QChar letter) {
    if (!letter.isLetterOrNumber())
        return false;
    for (TButton* button : client_->findChildren<TButton*>()) {
        const QChar accelerator = button->Accelerator();
        if (accelerator.isNull() || accelerator.toCaseFolded() != letter.toCaseFolded())
            continue;
        if (!button->isVisible() || !button->isEnabled())
            continue;
        Application::Guard([button] { button->Click(); });
        return true;
    }
    return false;
}

} // namespace tambrix
