#include "platform/core/priority/linux/LinuxThreadScheduler.h"

#include <algorithm>

namespace tambrix {

namespace {

constexpr int kRealTimePriority = 10;
constexpr int kRaisedNice = -11;

} // namespace

bool LinuxThreadScheduler::Ask(PriorityIntent intent) {
    switch (intent) {
    case PriorityIntent::Normal:
        return calls_.SetNormal();
    case PriorityIntent::High:
        return AskHigh();
    case PriorityIntent::TimeCriticalForRun:
        return calls_.Current().kind == ThreadPriority::Kind::RealTime ||
               lender_.LendToThisThread(kRealTimePriority);
    case PriorityIntent::TimeCritical:
    case PriorityIntent::TimeCriticalWithinBound:
        break;
    }
    const auto limit = calls_.RealTimeLimit();
    return calls_.SetRealTime(limit && *limit > 0 ? std::min(kRealTimePriority, *limit)
                                                  : kRealTimePriority);
}

bool LinuxThreadScheduler::AskHigh() {
    const ThreadPriority before = calls_.Current();
    if (before.kind == ThreadPriority::Kind::RealTime)
        return false;
    const int nice = std::max(kRaisedNice, calls_.LowestNiceAllowed());
    if (!(nice < before.value))
        return false;
    // With the privilege to exceed the limit, the full level.
    return calls_.SetNice(nice) || calls_.SetNice(kRaisedNice);
}

} // namespace tambrix
