#pragma once

#include <functional>

struct tagMSG;

namespace tambrix {

// What every loop that takes the window's messages does with each one (the application's loop,
// the event pump's waits): notes the user's activity, applies the window's keyboard rules, and
// dispatches what they leave. A WM_QUIT asks the program to end.
void HandleMessage(tagMSG& message);
// Takes one pending message and handles it; false when there was none.
bool HandlePendingMessage();

// The user is about: a key, a button, the pointer over a window of the program, an activation.
void NoteUserActivity();
// Who hears of it (UserActivity); null: nobody.
void SetUserActivityListener(const std::function<void()>* listener);

} // namespace tambrix
