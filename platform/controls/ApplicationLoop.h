#pragma once

namespace tambrix {

// Each platform's side of Application::Run and Application::Terminate (its Application.cpp).

// Runs the window system's message loop until EndApplicationLoop has been asked for and the
// outermost handler has returned. Returns the exit code.
int RunApplicationLoop();
// Asks the running loop to end once control comes back to it. Called only while it runs.
void EndApplicationLoop();

} // namespace tambrix
