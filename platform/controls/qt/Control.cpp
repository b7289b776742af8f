#include "platform/controls/qt/Control.h"

#include "platform/controls/qt/TForm.h"
#include "platform/core/Errors.h"

namespace tambrix {

QFont ControlFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void FocusControl(QWidget* control, Qt::FocusReason reason) {
    QWidget* window = control->window();
    auto* form = dynamic_cast<TForm*>(window);
    const bool windowVisible = form ? form->CountsAsVisible() : window->isVisible();
    if (!windowVisible || !control->isEnabled() || control->isHidden())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!window->isVisible()) {
        // Being shown: Qt ignores the focus of a hidden widget, so it is applied once the
        // window is on the screen.
        form->SetPendingFocus(control);
        return;
    }
    control->setFocus(reason);
}

} // namespace tambrix
