#include "platform/controls/Application.h"

#include "platform/controls/ApplicationLoop.h"
#include "platform/controls/TForm.h"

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
    const int code = RunApplicationLoop();
    loopRunning = false;
    return code;
}

void Application::Terminate() {
    terminateRequested = true;
    // Before the loop runs there is nothing to end: the request alone keeps Run from starting it.
    if (loopRunning)
        EndApplicationLoop();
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

} // namespace tambrix
