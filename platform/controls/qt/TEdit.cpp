#include "platform/controls/qt/TEdit.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <limits>

namespace tambrix {

namespace {

std::string Utf8Of(const QString& text) {
    return text.toStdString();
}

} // namespace

TEdit::TEdit(QWidget* parent, const std::string& text)
    : QtControl(parent), text_(text, ToQString(text)) {
    setFrame(true);
    setMaxLength(std::numeric_limits<int>::max()); // no length limit: nothing written is cut
    setFocusPolicy(Qt::StrongFocus);
    SetReadOnly(false);
    setText(text_.ShownText());
    // The field's own text (typing, undo, paste, cut) arrives here; program writes do not.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& newText) { EditedByUser(newText); });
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
    return text_.Text(text(), Utf8Of);
}

void TEdit::SetText(const std::string& newText) {
    if (text_.Write(newText, text(), ToQString, Utf8Of,
                    [this](const QString& shown) { setText(shown); }) &&
        OnChange)
        OnChange();
}

void TEdit::EditedByUser(const QString& newText) {
    if (!text_.Edited(newText))
        return;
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
