/*
 * Closes modal message boxes from a repeating timer, which still fires inside a box's own event
 * loop while the code that opened the box is blocked. Each tick handles at most one box: it
 * records the contents, then clicks OK, and the accessors read from those records.
 */
#include "tests/support/ErrorBoxes.h"

#include <QAbstractButton>
#include <QApplication>

namespace tambrix::test {

ErrorBoxCloser::ErrorBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (ready_ && !ready_()))
            return;
        ShownBox shown;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            shown.buttons.push_back(box->standardButton(b));
        shown_.push_back(std::move(shown));
        // The click comes after the recording, as it may end the box's life; the box must have an
        // OK button.
        box->button(QMessageBox::Ok)->click();
    });
    timer_.start(10);
}

// The reference into shown_ holds only until another box is recorded.
const ShownBox& ErrorBoxCloser::Last() const {
    static const ShownBox none;
    return shown_.empty() ? none : shown_.back();
}

std::vector<std::string> ErrorBoxCloser::Texts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : shown_)
        texts.push_back(box.text.toStdString());
    return texts;
}

std::vector<QMessageBox::Icon> ErrorBoxCloser::Icons() const {
    std::vector<QMessageBox::Icon> icons;
    for (const ShownBox& box : shown_)
        icons.push_back(box.icon);
    return icons;
}

} // namespace tambrix::test
