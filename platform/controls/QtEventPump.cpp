/*
 * Handles Qt's events already pending, without waiting for more.
 */
#include "platform/controls/QtEventPump.h"

#include <QCoreApplication>

namespace tambrix {

void QtEventPump::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tambrix
