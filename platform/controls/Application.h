#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tambrix {

class TForm;

// The application object: the message loop, the quit request and the error report.
//
// Every handler that the window system starts (a click, a key, a change of a field, the close
// box, the window's creation and showing) is entered through Guard. An exception that leaves the
// handler is reported in the error box and the program goes on with the state reached; no
// exception ever crosses the window system's event dispatch.
class Application {
public:
    // Shows the main window (its showing sequence) and runs the message loop until a granted
    // close has asked the program to end. Returns the exit code.
    static int Run(TForm& mainForm);

    // The quit request of a granted close. It never runs the close query again, and the message
    // loop ends only once the outermost handler (e.g. a run of the beat loop) has returned.
    static void Terminate();
    static bool Terminated();
    // Clears a quit request: a message loop that starts afresh.
    static void ClearTerminate();

    // Runs `handler`; any exception is shown in the error box.
    static void Guard(const std::function<void()>& handler) noexcept;

    // The error box: error icon, one OK button, the message with a full stop where due, the
    // application's title. Returns when the user has closed it.
    static void ShowException(std::string_view message);

    // The application's title: the executable's file name without its folder, cut at its first
    // ".", every character after the first in lower case.
    static std::string Title();
    static std::string TitleFromPath(std::string_view executablePath);

    // The error box's text: the message, with "." added when its last character comes after
    // "." in code order.
    static std::string ErrorText(std::string_view message);
};

} // namespace tambrix
