#include "platform/controls/Application.h"

#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <exception>

namespace tambrix {
namespace {

bool terminateRequested = false;
bool loopRunning = false;

} // namespace

int Application::Run(TForm& mainForm) {
    ClearTerminate();
    mainForm.Show();
    if (terminateRequested)
        return 0;
    loopRunning = true;
    const int code = QCoreApplication::exec();
    loopRunning = false;
    return code;
}

void Application::Terminate() {
    terminateRequested = true;
    // exit(), not quit(): quit() would first send every window a close event and so run the
    // close query a second time. exit() ends the message loop when control returns to it, that
    // is after the outermost handler has returned. Before the loop runs it is not called: it
    // would make every later modal loop (an error box) return at once.
    if (loopRunning)
        QCoreApplication::exit(0);
}

bool Application::Terminated() {
    return terminateRequested;
}

void Application::ClearTerminate() {
    terminateRequested = false;
}

void Application::Guard(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowException(error.what());
        } catch (...) {
            ShowException("Unknown exception");
        }
    } catch (...) {
        // The report itself failed (e.g. out of memory): there is nothing left to show it with.
    }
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
    QString name = QFileInfo(ToQString(executablePath)).fileName();
    const auto dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return {};
    // The first character (a surrogate pair counts as one) stays as it is.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toStdString();
}

std::string Application::ErrorText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace tambrix
