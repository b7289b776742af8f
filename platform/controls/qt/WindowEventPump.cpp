#include "platform/controls/WindowEventPump.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace tambrix {

void WindowEventPump::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WindowEventPump::WaitForMessages(std::uint32_t milliseconds) {
    // Qt blocks in its dispatcher until some event arrives; a timer of our own is the event that
    // ends the wait at the target. It belongs to this call alone, so a nested run's waits inside
    // the handlers serviced here each have theirs.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(std::min<std::uint32_t>(milliseconds, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace tambrix
