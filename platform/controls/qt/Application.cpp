#include "platform/controls/Application.h"

#include "platform/controls/ApplicationLoop.h"
#include "platform/controls/Utf16Text.h"
#include "platform/controls/qt/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace tambrix {

int RunApplicationLoop() {
    return QCoreApplication::exec();
}

void EndApplicationLoop() {
    // exit(), not quit(): quit() would first send every window a close event and so run the
    // close query a second time. exit() ends the message loop when control returns to it, that
    // is after the outermost handler has returned. Before the loop runs it is never called: it
    // would make every later modal loop (an error box) return at once.
    QCoreApplication::exit(0);
}

void Application::ShowException(std::string_view message) {
    const std::string text = ErrorText(message);
    // The box belongs to the window that was active, which gets the keyboard back afterwards.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), ToQString(text),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (owner)
        owner->activateWindow();
}

std::string Application::Title() {
    return TitleFromPath(QCoreApplication::applicationFilePath().toStdString());
}

std::string Application::TitleFromPath(std::string_view executablePath) {
    const std::u16string name = QFileInfo(ToQString(executablePath)).fileName().toStdU16String();
    return QString::fromStdU16String(
               TitleFromFileName(
                   name,
                   [](const std::u16string& rest) {
                       return QString::fromStdU16String(rest).toLower().toStdU16String();
                   }))
        .toStdString();
}

} // namespace tambrix
