#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tambrix::test {

// What one error box showed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
};

// While alive, watches for error boxes and closes each with its OK button, keeping what each one
// showed, in order.
class ErrorBoxCloser {
public:
    ErrorBoxCloser();

    // Boxes are closed only once `ready` holds (at once by default): a test keeps a box showing
    // until what it sends meanwhile has arrived.
    void CloseOnlyWhen(std::function<bool()> ready) { ready_ = std::move(ready); }

    std::size_t Count() const { return shown_.size(); }
    // The last box shown; an empty record when none was.
    const ShownBox& Last() const;
    std::vector<std::string> Texts() const;
    std::vector<QMessageBox::Icon> Icons() const;

private:
    std::vector<ShownBox> shown_;
    std::function<bool()> ready_;
    QTimer timer_;
};

} // namespace tambrix::test
