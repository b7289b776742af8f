#include "platform/controls/qt/TEdit.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <limits>

namespace tambrix {

TEdit::TEdit(QWidget* parent, const std::string& text) : QtControl(parent) {
    setFrame(true);
    setMaxLength(std::numeric_limits<int>::max()); // no length limit: nothing written is cut
    setFocusPolicy(Qt::StrongFocus);
    SetReadOnly(false);
    // The field's own text (typing, undo, paste, cut) arrives here; program writes do not.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& newText) { EditedByUser(newText); });
    writing_ = true;
    raw_ = text;
    shown_ = ToQString(text);
    setText(shown_);
    last_ = shown_;
    writing_ = false;
}

void TEdit::SetReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    // The field's own background, set on the field itself so that no parent's palette changes it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(readOnly ? QPalette::Midlight : QPalette::Base));
    setPalette(palette);
}

std::string TEdit::Text() const {
    const QString current = text();
    if (current == shown_)
        return raw_;
    return current.toStdString();
}

void TEdit::SetText(const std::string& newText) {
    if (Text() == newText)
        return;
    raw_ = newText;
    shown_ = ToQString(newText);
    writing_ = true;
    setText(shown_);
    writing_ = false;
    last_ = shown_;
    if (OnChange)
        OnChange();
}

void TEdit::EditedByUser(const QString& newText) {
    if (writing_ || newText == last_)
        return;
    last_ = newText;
    Application::Guard([this] {
        if (OnChange)
            OnChange();
    });
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
        break;
    }
}

} // namespace tambrix
