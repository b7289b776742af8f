/*
 * Runs a callback at every timeout of a QTimer, through Application::Guard, until the object is
 * destroyed.
 */
#include "platform/controls/RepeatingTimer.h"

#include "platform/controls/Application.h"

#include <QTimer>

namespace tambrix {

struct RepeatingTimer::Impl {
    QTimer timer;
    std::function<void()> onTick;
};

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick)
    : impl_(std::make_unique<Impl>()) {
    impl_->onTick = std::move(onTick);
    // The handler keeps this address; the timer lives in the same Impl, so its connection ends
    // along with it.
    Impl* impl = impl_.get();
    QObject::connect(&impl->timer, &QTimer::timeout, [impl] { Application::Guard(impl->onTick); });
    impl->timer.start(interval);
}

RepeatingTimer::~RepeatingTimer() = default;

} // namespace tambrix
