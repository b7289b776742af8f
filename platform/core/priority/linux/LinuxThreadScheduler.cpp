/*
 * Maps each priority intent onto the kernel's calls or the desktop's lender. Ask acts on the
 * calling thread and goes to the lender only for a run, while LendTimeCriticalTo goes to it for
 * another thread. The priority for direct raises is fixed at construction, so a later change of
 * the limit goes unnoticed.
 */
#include "platform/core/priority/linux/LinuxThreadScheduler.h"

#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

namespace tambrix {

namespace {

constexpr int kRealTimePriority = 10;
constexpr int kRaisedNice = -11;

// A limit of 5 gives 5; no limit, or one of 0, gives 10 and leaves the answer to the kernel.
int RealTimePriorityWithin(std::optional<int> limit) {
    return limit && *limit > 0 ? std::min(kRealTimePriority, *limit) : kRealTimePriority;
}

} // namespace

LinuxThreadScheduler::LinuxThreadScheduler(LinuxSchedulerCalls& calls, RealTimeLender& lender)
    : calls_(calls), lender_(lender),
      realTimePriority_(RealTimePriorityWithin(calls.RealTimeLimit())) {}

bool LinuxThreadScheduler::Ask(PriorityIntent intent) {
    switch (intent) {
    case PriorityIntent::Normal:
        return calls_.SetNormal();
    case PriorityIntent::High:
        return AskHigh();
    // A thread already at real time succeeds without spending one of the lender's rate-limited
    // asks.
    case PriorityIntent::TimeCriticalForRun:
        return calls_.Current().kind == ThreadPriority::Kind::RealTime ||
               lender_.LendToThisThread(kRealTimePriority);
    case PriorityIntent::TimeCritical:
    case PriorityIntent::TimeCriticalWithinBound:
        break;
    }
    return calls_.SetRealTime(realTimePriority_);
}

std::uint64_t LinuxThreadScheduler::ThisThread() {
    return std::uint64_t(::syscall(SYS_gettid));
}

std::optional<ThreadPriority> LinuxThreadScheduler::LendTimeCriticalTo(std::uint64_t thread) {
    if (const auto granted = lender_.LendToThread(pid_t(thread), kRealTimePriority))
        return ThreadPriority{ThreadPriority::Kind::RealTime, *granted};
    return std::nullopt;
}

bool LinuxThreadScheduler::AskHigh() {
    const ThreadPriority before = calls_.Current();
    if (before.kind == ThreadPriority::Kind::RealTime)
        return false;
    // A lowest allowed level of -5 gives -5, and -20 gives -11; a thread already at or below the
    // result keeps its level.
    const int nice = std::max(kRaisedNice, calls_.LowestNiceAllowed());
    if (!(nice < before.value))
        return false;
    // With the privilege to exceed the limit, the full level.
    return calls_.SetNice(nice) || calls_.SetNice(kRaisedNice);
}

} // namespace tambrix
