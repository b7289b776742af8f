/*
 * Builds the real main window on the fixture's clock, pump, sound and folder, and runs its message
 * loop; RunProgram and Focused dereference the window, so Create or Start must come first.
 */
#include "tests/support/WindowFixture.h"

#include "platform/controls/Application.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace tambrix::test {

WindowTest::WindowTest() {
    Application::ClearTerminate();
}

void WindowTest::Create() {
    form = std::make_unique<MainWindow>(TimeAndEvents{&clock, &pump}, &sound, dir->Path());
}

void WindowTest::Start() {
    Create();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

int WindowTest::RunProgram(std::function<void()> first) {
    QTimer::singleShot(0, std::move(first));
    // Destroyed when this function returns, so it cannot end a later loop.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    return Application::Run(*form);
}

std::string WindowTest::Focused() const {
    QWidget* focus = form->focusWidget();
    return focus ? focus->objectName().toStdString() : "";
}

} // namespace tambrix::test
