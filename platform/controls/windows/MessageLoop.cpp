/*
 * Passes each message from the thread's queue through one fixed order: quit, activity note, the
 * form's keyboard rules, then normal dispatch. The activity listener is a single slot held by
 * pointer, so the function it points to must outlive its registration.
 */
#include "platform/controls/windows/MessageLoop.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/Win32.h"

namespace tambrix {
namespace {

const std::function<void()>* activityListener = nullptr;

bool IsUserInput(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

void HandleMessage(MSG& message) {
    if (message.message == WM_QUIT) {
        Application::Terminate();
        return;
    }
    if (IsUserInput(message.message))
        NoteUserActivity();
    // A key the form uses up is neither translated nor dispatched, so no WM_CHAR follows from it.
    if (TForm::TranslateKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool HandlePendingMessage() {
    MSG message{};
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    HandleMessage(message);
    return true;
}

void NoteUserActivity() {
    // Also called from inside a window procedure (an activation): nothing may escape it.
    if (activityListener && *activityListener)
        Application::Guard(*activityListener);
}

// Replaces the listener set before; no copy of the function is taken.
void SetUserActivityListener(const std::function<void()>* listener) {
    activityListener = listener;
}

} // namespace tambrix
