#pragma once

#include "platform/controls/FieldText.h"
#include "platform/controls/qt/Control.h"

#include <QLineEdit>
#include <functional>
#include <string>

namespace tambrix {

// The edit field on Qt (QLineEdit); its rules are in docs/controls.md.
class TEdit : public QtControl<QLineEdit> {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent, const std::string& text = {});

    std::string Text() const;
    void SetText(const std::string& text);

    bool ReadOnly() const { return isReadOnly(); }
    // A read-only field is drawn on the palette's Midlight, an editable one on its Base.
    void SetReadOnly(bool readOnly);

    // A field that is no tab stop still takes the focus from a click.
    void SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

    std::function<void()> OnChange;

protected:
    // The whole text is selected when the focus comes from anything but a mouse click.
    void focusInEvent(QFocusEvent* event) override;

private:
    void EditedByUser(const QString& text);

    FieldText<QString> text_;
};

} // namespace tambrix
