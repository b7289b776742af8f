/*
 * Turns mouse clicks, accelerators and keys into one path: UserClick, which runs Click under
 * Application::Guard. Arrow keys and plain letters go to the TForm that holds the button, and work
 * only when the window is one.
 */
#include "platform/controls/qt/TButton.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TForm.h"

#include <QKeyEvent>

namespace tambrix {

TButton::TButton(QWidget* parent, const std::string& caption) : QtControl(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    SetCaption(caption);
    connect(this, &QPushButton::clicked, this, [this] { UserClick(); });
}

std::string TButton::Caption() const {
    return text().toStdString();
}

void TButton::SetCaption(const std::string& caption) {
    setText(ToQString(caption));
}

// In "A && E&xit" the pair at 2 and 3 is skipped, and the "&" at 6 gives "x". A lone "&" at the
// very end marks nothing, as the loop stops before the last character.
QChar TButton::Accelerator() const {
    const QString caption = text();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1);
        ++i; // "&&" is a literal "&"
    }
    return {};
}

// Not guarded: an exception from OnClick reaches the caller.
void TButton::Click() {
    if (OnClick)
        OnClick();
}

void TButton::UserClick() {
    Application::Guard([this] { Click(); });
}

bool TButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // Alt plus the accelerator: a click at once, the same as a mouse click, without Qt's
        // animated press and without moving the focus.
        if (isVisible() && isEnabled())
            UserClick();
        // Consumed even when the button is hidden or disabled, so that QPushButton never handles
        // the shortcut itself.
        return true;
    }
    return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is masked out, so keypad Enter and arrows count as unmodified.
    const auto modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    auto* form = dynamic_cast<TForm*>(window());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier) {
            UserClick();
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (form && modifiers == Qt::NoModifier) {
            const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
            // The last argument, false, lets the arrows also reach controls that are no tab stops.
            form->SelectNext(this, forward, false);
            return;
        }
        break;
    case Qt::Key_Escape:
        // Left unaccepted, so that Qt offers the key to the parent widget.
        event->ignore();
        return;
    default:
        // Shift is allowed, since ClickAccelerator ignores letter case.
        if (form && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) &&
            event->text().size() == 1 && form->ClickAccelerator(event->text().at(0)))
            return;
        break;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace tambrix
