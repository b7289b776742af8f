#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

namespace tambrix {

// A one-line edit field. OnChange runs once for every real change of its text, whatever makes
// it (typing, cutting, pasting, a spinner's step, a write by the program); writing the text the
// field already holds raises nothing. The text is UTF-8; bytes that are no valid UTF-8 are shown
// with replacement characters but read back unchanged while the field still shows them.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent, const std::string& text = {});

    std::string Text() const;
    // Replaces the text; when it differs, runs OnChange before returning. Exceptions of the
    // handler reach the caller.
    void SetText(const std::string& text);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    void SetFocus();

    std::function<void()> OnChange;

protected:
    // The whole text is selected when the focus comes from anything but a mouse click.
    void focusInEvent(QFocusEvent* event) override;

private:
    void EditedByUser(const QString& text);

    std::string raw_; // the bytes last written by the program
    QString shown_;   // what they look like in the field
    QString last_;    // the text at the last change event
    bool writing_ = false;
};

} // namespace tambrix
