/*
 * Raises the window thread to real-time priority for the sleep and last counter stretch of a
 * beat's poll, then takes it back down. PollCourse turns counter readings into seconds and drives
 * PollPriority in order: Sleeping raises, Reading checks the bound, End lowers and records the
 * lateness. The constructor settles which of two ways applies: a poll asks for itself, or a run
 * holds lent priority from RunBegins until GiveBack.
 */
#include "platform/core/priority/PollPriority.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace tambrix {

namespace {

// The share of the system's real-time budget that one stretch may use.
constexpr int kBudgetShare = 10;

long double Seconds(std::chrono::microseconds duration) {
    return static_cast<long double>(duration.count()) / 1e6L;
}

thread_local PollPriority* holdingHere = nullptr;

} // namespace

PollPriority* PollPriority::HoldingOnThisThread() {
    return holdingHere;
}

void PollPriority::RunBegins() {
    if (allowed_ || held_)
        return; // each poll raises itself
    held_ = scheduler_.Ask(PriorityIntent::TimeCriticalForRun);
    if (!held_) {
        Report("refused");
        return;
    }
    holdingHere = this;
    if (report_)
        Report("held " + scheduler_.Current().Describe());
}

void PollPriority::RunEnds() {
    GiveBack("the run ended");
}

void PollPriority::GiveBack(const char* why) {
    if (!held_)
        return;
    // Cleared here too, so that a Lower still to come from the current poll finds nothing to undo.
    raised_ = false;
    held_ = false;
    holdingHere = nullptr;
    scheduler_.Ask(PriorityIntent::Normal);
    // Leaving real time takes the thread's short slices with it.
    if (forThePoll_.shortSlices)
        scheduler_.AskShortSlices();
    if (report_)
        Report(std::string("given back: ") + why + "; now " + scheduler_.Current().Describe());
}

PollPriority::PollPriority(ThreadScheduler& scheduler)
    : scheduler_(scheduler), forThePoll_(scheduler.Current()) {
    allowed_ = scheduler_.Ask(PriorityIntent::TimeCriticalWithinBound);
    if (allowed_) {
        // Read while the raise is in force, so it describes what a poll will get; after the next
        // call it would show normal priority.
        forThePoll_ = scheduler_.Current();
        scheduler_.Ask(PriorityIntent::Normal);
    } else {
        forThePoll_.shortSlices = scheduler_.AskShortSlices();
    }
    wakeUps_ = WakeUpLateness(StretchPreemptible());
}

std::chrono::microseconds PollPriority::LongestStretch() {
    const auto budget = scheduler_.RealTimeBudget();
    // A budget of 50,000 us gives a bound of 5,000 us; one of 200,000 us gives 20,000, cut to
    // kLongestStretch.
    return budget ? std::min(kLongestStretch, *budget / kBudgetShare) : kLongestStretch;
}

bool PollPriority::Raise(long double sleepSeconds, long double stretchSeconds) {
    if (!(allowed_ || held_) || raised_)
        return false;
    const long double bound = Seconds(LongestStretch());
    // Negated comparisons, so that NaN, which fails both, is refused as well.
    if (!(sleepSeconds >= Seconds(kShortestSleep)) || !(stretchSeconds <= bound)) {
        GiveBack("a poll that may not be raised");
        return false;
    }
    raised_ = held_ || scheduler_.Ask(PriorityIntent::TimeCriticalWithinBound);
    bound_ = bound;
    return raised_;
}

void PollPriority::Woke(long double sleptSeconds) {
    // Half of kShortestSleep is 50 us, so a sleep of 30 us counts as not having blocked.
    if (raised_ && !(sleptSeconds >= Seconds(kShortestSleep) / 2))
        Drop();
}

void PollPriority::StretchRunning(long double seconds) {
    if (raised_ && !(seconds <= bound_))
        Drop();
}

void PollPriority::NothingToSleepThrough() {
    GiveBack("a poll with nothing to sleep through");
}

void PollPriority::Drop() {
    // With a hold this clears raised_ and Lower then does nothing; without one it returns at once
    // and Lower asks for normal.
    GiveBack("a poll past its bound");
    Lower();
}

void PollPriority::Lower() {
    if (!raised_)
        return;
    if (!held_)
        scheduler_.Ask(PriorityIntent::Normal);
    raised_ = false;
}

PollCourse::PollCourse(PollPriority* priority, long double periodSeconds, std::int64_t frequency)
    : priority_(priority), frequency_(frequency),
      stretch_(priority != nullptr ? priority->StretchFor(periodSeconds)
                                   : WakeUpLateness::kFloorSeconds) {}

PollCourse::~PollCourse() {
    // Still set only when the poll was left before End, as by an exception.
    if (raised_)
        priority_->Lower();
}

long double PollCourse::Seconds(std::int64_t later, std::int64_t earlier) const {
    return static_cast<long double>(CounterDifference(later, earlier)) /
           static_cast<long double>(frequency_);
}

void PollCourse::Sleeping(std::int64_t now, std::int64_t wake) {
    sleeps_ = true;
    const long double sleep = Seconds(wake, now);
    raised_ = priority_ != nullptr && priority_->Raise(sleep, stretch_);
    // A wake reading at or before now still sets sleeps_, but its lateness is not learnt.
    slept_ = sleep > 0.0L;
    wake_ = wake;
    sleptFrom_ = now;
}

void PollCourse::Reading(std::int64_t reading) {
    if (!awake_) {
        awake_ = true;
        wokeAt_ = reading;
        if (!sleeps_ && priority_ != nullptr)
            priority_->NothingToSleepThrough();
        if (raised_)
            priority_->Woke(Seconds(reading, sleptFrom_));
        return;
    }
    if (raised_)
        priority_->StretchRunning(Seconds(reading, wokeAt_));
}

void PollCourse::End() {
    if (raised_)
        priority_->Lower();
    raised_ = false;
    // At a frequency of 10^9, wake_ 5,000,000 and wokeAt_ 5,060,000 note a lateness of 0.00006 s.
    if (slept_ && priority_ != nullptr)
        priority_->NoteWakeUp(Seconds(wokeAt_, wake_), stretch_);
}

} // namespace tambrix
