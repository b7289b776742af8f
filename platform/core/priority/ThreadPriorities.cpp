#include "platform/core/priority/ThreadPriorities.h"

namespace tambrix {

ThreadPriority RaiseAudioThread(ThreadScheduler& scheduler) {
    // Asking RealtimeKit again here would only repeat SDL's request, as a bus round trip inside
    // the callback.
    const ThreadPriority before = scheduler.Current();
    if (before.kind == ThreadPriority::Kind::RealTime)
        return before;
    if (!scheduler.Ask(PriorityIntent::TimeCritical))
        scheduler.Ask(PriorityIntent::High);
    return scheduler.Current();
}

ThreadPriority LendAudioThread(ThreadScheduler& scheduler, const ThreadPriority& got,
                               std::uint64_t audioThread) {
    if (got.kind == ThreadPriority::Kind::RealTime)
        return got;
    return scheduler.LendTimeCriticalTo(audioThread).value_or(got);
}

} // namespace tambrix
