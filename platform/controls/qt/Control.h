#pragma once

#include <QFont>
#include <QWidget>
#include <string>

namespace tambrix {

// On Qt every control is a widget, and so is the client area that controls are made on.
using Control = QWidget;
using ControlParent = QWidget;

// The faces that stand in for the layout's "MS Sans Serif": same line heights and text widths.
QFont ControlFont(int pixelHeight);

// Moves the keyboard focus to `control`. Throws EInvalidOperation ("Cannot focus a disabled or
// invisible window") while its window is not visible or the control cannot take the focus.
void FocusControl(QWidget* control, Qt::FocusReason reason = Qt::OtherFocusReason);

// The members that every control has on top of its widget class: its place, its font, its name
// and the focus.
template <typename Widget> class QtControl : public Widget {
public:
    using Widget::Widget;

    // Client coordinates of the parent window.
    void SetBounds(int left, int top, int width, int height) {
        this->setGeometry(left, top, width, height);
    }
    void SetFontHeight(int pixels) { this->setFont(ControlFont(pixels)); }
    // Tests and tools find the control by this name.
    void SetName(const std::string& name) {
        this->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    void SetFocus() { FocusControl(this); }
    // What a screen reader says the control is, and what more it says of it.
    void SetAccessibleName(const std::string& name) {
        this->setAccessibleName(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    void SetAccessibleDescription(const std::string& description) {
        this->setAccessibleDescription(
            QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())));
    }
};

} // namespace tambrix
