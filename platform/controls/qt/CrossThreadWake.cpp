#include "platform/controls/CrossThreadWakeTarget.h"

#include <QMetaObject>
#include <QObject>

namespace tambrix::wake {

// A queued call to an object of the window's thread is posted to that thread's event queue,
// which wakes its event loop from any thread; deleting the object drops the calls still queued.
struct Target : QObject {
    std::function<void()> delivered;
};

Target* MakeTarget(std::function<void()> delivered) {
    auto* target = new Target;
    target->delivered = std::move(delivered);
    return target;
}

void Post(Target& target) {
    QMetaObject::invokeMethod(
        &target, [&target] { target.delivered(); }, Qt::QueuedConnection);
}

void Destroy(Target* target) {
    delete target;
}

} // namespace tambrix::wake
