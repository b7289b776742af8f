#include "platform/core/priority/ThreadPriorities.h"

#include <algorithm>

namespace tambrix {

namespace {

constexpr int kRealTimePriority = 10;
// The nice level asked for where real-time scheduling is not allowed: what desktop sound servers
// give their own threads.
constexpr int kRaisedNice = -11;
// The share of the system's real-time budget that one stretch may use.
constexpr int kBudgetShare = 10;

long double Seconds(std::chrono::microseconds duration) {
    return static_cast<long double>(duration.count()) / 1e6L;
}

} // namespace

int RealTimePriorityToAsk(SchedulerCalls& calls) {
    const auto limit = calls.RealTimeLimit();
    return limit && *limit > 0 ? std::min(kRealTimePriority, *limit) : kRealTimePriority;
}

ThreadPriority RaiseAudioThread(SchedulerCalls& calls) {
    // Asking RealtimeKit again here would only repeat SDL's request, as a bus round trip inside
    // the callback.
    const ThreadPriority before = calls.Current();
    if (before.kind == ThreadPriority::Kind::RealTime)
        return before;
    if (calls.SetAudioRealTime(RealTimePriorityToAsk(calls)))
        return calls.Current();
    const int nice = std::max(kRaisedNice, calls.LowestNiceAllowed());
    if (nice < before.value && !calls.SetNice(nice))
        calls.SetNice(kRaisedNice); // with the privilege to exceed the limit
    return calls.Current();
}

PollStretchPriority::PollStretchPriority(SchedulerCalls& calls)
    : calls_(calls), forThePoll_(calls.Current()) {
    const int priority = RealTimePriorityToAsk(calls_);
    allowed_ = calls_.SetRealTime(priority);
    if (allowed_) {
        calls_.SetNormal();
        forThePoll_ = ThreadPriority{ThreadPriority::Kind::RealTime, priority};
    } else {
        forThePoll_.shortSlices = calls_.SetShortSlices();
    }
}

std::chrono::microseconds PollStretchPriority::LongestStretch() {
    const auto budget = calls_.RealTimeBudget();
    return budget ? std::min(kLongestStretch, *budget / kBudgetShare) : kLongestStretch;
}

bool PollStretchPriority::Raise(long double sleepSeconds, long double stretchSeconds) {
    if (!allowed_ || raised_ || !(sleepSeconds >= Seconds(kShortestSleep)))
        return false;
    const long double bound = Seconds(LongestStretch());
    if (!(stretchSeconds <= bound))
        return false;
    raised_ = calls_.SetRealTime(forThePoll_.value);
    bound_ = bound;
    return raised_;
}

void PollStretchPriority::Woke(long double sleptSeconds) {
    if (raised_ && !(sleptSeconds >= Seconds(kShortestSleep) / 2))
        Lower();
}

void PollStretchPriority::StretchRunning(long double seconds) {
    if (raised_ && !(seconds <= bound_))
        Lower();
}

void PollStretchPriority::Lower() {
    if (!raised_)
        return;
    calls_.SetNormal();
    raised_ = false;
}

} // namespace tambrix
