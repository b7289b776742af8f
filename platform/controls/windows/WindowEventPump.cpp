#include "platform/controls/WindowEventPump.h"

#include "platform/controls/windows/MessageLoop.h"
#include "platform/controls/windows/Win32.h"

namespace tambrix {

void WindowEventPump::ProcessMessages() {
    while (HandlePendingMessage()) {
    }
}

void WindowEventPump::WaitForMessages(std::uint32_t milliseconds) {
    // Blocks only while nothing is queued: MWMO_INPUTAVAILABLE also counts messages that an
    // earlier look at the queue has seen but left there.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ProcessMessages();
}

} // namespace tambrix
