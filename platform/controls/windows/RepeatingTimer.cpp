#include "platform/controls/RepeatingTimer.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/Win32.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tambrix {

// A thread timer: WM_TIMER comes through the thread's queue, so it fires only where the window's
// messages are serviced, and its procedure runs when the message is dispatched.
struct RepeatingTimer::Impl {
    std::function<void()> onTick;
    UINT_PTR id = 0;

    static std::map<UINT_PTR, Impl*>& Timers() {
        static std::map<UINT_PTR, Impl*> timers;
        return timers;
    }

    static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD) {
        const auto found = Timers().find(id);
        if (found == Timers().end())
            return;
        Impl* timer = found->second;
        Application::Guard([timer] { timer->onTick(); });
    }
};

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick)
    : impl_(std::make_unique<Impl>()) {
    impl_->onTick = std::move(onTick);
    const auto milliseconds = static_cast<UINT>(
        std::clamp<long long>(interval.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    impl_->id = SetTimer(nullptr, 0, milliseconds, &Impl::Fired);
    if (impl_->id != 0)
        Impl::Timers()[impl_->id] = impl_.get();
}

RepeatingTimer::~RepeatingTimer() {
    if (impl_->id == 0)
        return;
    KillTimer(nullptr, impl_->id);
    Impl::Timers().erase(impl_->id);
}

} // namespace tambrix
