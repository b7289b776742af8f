#include "platform/controls/CrossThreadWake.h"

#include "platform/controls/Application.h"
#include "platform/controls/CrossThreadWakeTarget.h"

#include <atomic>
#include <mutex>

namespace tambrix {

struct CrossThreadWake::Shared {
    std::mutex mutex; // held while posting and while the target goes
    wake::Target* target = nullptr;
    std::atomic<bool> pending{false};
    std::function<void()> onWake;
};

CrossThreadWake::CrossThreadWake(std::function<void()> onWake)
    : shared_(std::make_shared<Shared>()) {
    shared_->onWake = std::move(onWake);
    Shared* shared = shared_.get();
    shared_->target = wake::MakeTarget([shared] {
        // Cleared before the call, so that an ask made while it runs wakes the thread again.
        shared->pending.store(false, std::memory_order_release);
        Application::Guard(shared->onWake);
    });
}

CrossThreadWake::~CrossThreadWake() {
    const std::scoped_lock lock(shared_->mutex);
    wake::Destroy(shared_->target);
    shared_->target = nullptr;
}

std::function<void()> CrossThreadWake::Asker() const {
    return [shared = shared_] {
        if (shared->pending.exchange(true, std::memory_order_acq_rel))
            return; // the wake asked for before has not run yet: it will see this ask's work too
        const std::scoped_lock lock(shared->mutex);
        if (shared->target != nullptr)
            wake::Post(*shared->target);
    };
}

} // namespace tambrix
