#pragma once

#include "platform/core/priority/ThreadScheduler.h"
#include "platform/core/priority/WakeUpLateness.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tambrix {

// The window thread's priority for a beat's poll and the length of the poll's last stretch: the
// one home of their rules. The poll sleeps until a short stretch before its beat and reads the
// counter only for that stretch. The thread asks for time-critical priority within the stretch's
// bound just before the sleep (a sleeping thread takes no processor, and at that priority its
// wake-up is not queued behind the machine's other work nor its stretch preempted) and goes back
// to normal as the poll ends, so nothing else it does (the window's events) runs raised.
//
// Real time is tried once, when this is made. Where it is not allowed the thread asks for short
// slices instead, so that its wake-up takes the processor from a thread in the middle of a long
// slice, and asks once per run (RunBegins, at the outermost Start) for real time lent by the
// desktop (RealtimeKit): what it lends cannot be handed back and taken again each beat
// (docs/measurements.md, "The poll's priority"), so the thread holds it from the run's start to
// its end (RunEnds) and gives it back then. A hold is given back early, for the rest of the run,
// before work of unbounded length (BeforeUnboundedWork: decoding a sound file) and before a poll
// that may not be raised; a refusal leaves the run at normal priority, as without a lender. Make
// it on the window's thread; every call acts on the calling thread.
//
// Bounded so that no poll can get the program killed: a raise is refused where the sleep is too
// short to be sure the thread blocks first (a tiny or negative period), or where the stretch asked
// for is longer than the bound. A sleep that returned without taking time (it cannot have
// blocked) lowers the thread as it returns, and a stretch that runs past the bound all the same
// (a sleep that woke early) is lowered there. The bound is kLongestStretch, or a tenth of the
// system's real-time budget where that is less, read at every raise (RealtimeKit's clients set it
// as the audio thread starts, after this is made).
//
// The stretch is learnt from the poll's own wake-ups where it runs at real time; where the
// machine's other threads can preempt it, it stays at its floor (WakeUpLateness).
class PollPriority {
public:
    static constexpr std::chrono::microseconds kShortestSleep{100};
    static constexpr std::chrono::microseconds kLongestStretch{10'000};

    explicit PollPriority(ThreadScheduler& scheduler);

    // The last stretch for a poll of `periodSeconds`.
    long double StretchFor(long double periodSeconds) const {
        return wakeUps_.StretchFor(periodSeconds);
    }

    // Raises the calling thread for a poll that is about to sleep for `sleepSeconds` and then
    // read the counter for about `stretchSeconds`. Returns whether it did. Where the thread holds
    // real time for the run the poll is raised without asking, and a poll that may not be raised
    // gives the hold back.
    bool Raise(long double sleepSeconds, long double stretchSeconds);
    // A poll reads the counter from its start, with no sleep at all: a run's hold goes back.
    void NothingToSleepThrough();
    // The raised thread is back from its sleep after `sleptSeconds`.
    void Woke(long double sleptSeconds);
    // The raised stretch has read the counter for `seconds` since the thread woke.
    void StretchRunning(long double seconds);
    // Back to the thread's own priority (real time, while a run's hold lasts); nothing when it is
    // not raised.
    void Lower();
    // A raised poll broke its bound (its sleep did not block, its stretch ran too long): back to
    // normal priority, a run's hold given back.
    void Drop();
    // A poll's sleep that was to end at a reading ended `lateSeconds` after it (negative: early),
    // with the stretch that the poll had.
    void NoteWakeUp(long double lateSeconds, long double stretchSeconds) {
        wakeUps_.NoteWakeUp(lateSeconds, stretchSeconds);
    }

    // What a granted raise gives: real time, or the thread's own normal priority.
    const ThreadPriority& ForThePoll() const { return forThePoll_; }
    bool Raised() const { return raised_; }
    // Whether the poll's last stretch runs where the machine's other threads can preempt it, as
    // far as was known when this was made: a run's hold keeps the stretch at its floor as well.
    bool StretchPreemptible() const { return !allowed_; }
    // The longest raised stretch that the system's budget allows now.
    std::chrono::microseconds LongestStretch();
    // What was learnt of the wake-ups, for the beat log.
    std::string StretchSummary() const { return wakeUps_.Summary(); }

    // The outermost run of beats begins and ends. Where the bounded raise is refused, the thread
    // asks once for real time for the run, and holds what it is lent until the run ends.
    void RunBegins();
    void RunEnds();
    // Work of unbounded length is about to run on this thread: a hold goes back first.
    void BeforeUnboundedWork() { GiveBack("before unbounded work"); }
    // Whether the thread holds real time lent for the run.
    bool HeldForRun() const { return held_; }
    // Told what became of each hold, in words, for the beat log: e.g. "held real time 10" at a
    // run's start, "given back: the run ended", "refused".
    void SetHoldReport(std::function<void(const std::string&)> report) {
        report_ = std::move(report);
    }
    // The poll's priority whose thread is the calling one and holds real time for a run, if any.
    static PollPriority* HoldingOnThisThread();

private:
    void GiveBack(const char* why);
    void Report(const std::string& what) {
        if (report_)
            report_(what);
    }

    ThreadScheduler& scheduler_;
    ThreadPriority forThePoll_;
    bool allowed_ = false;
    bool raised_ = false;
    bool held_ = false; // real time lent for the run, held now
    std::function<void(const std::string&)> report_;
    long double bound_ = 0; // seconds, for the stretch now raised
    WakeUpLateness wakeUps_;
};

// The outermost run of beats, for as long as it lives; without a poll priority, nothing.
class RunHold {
public:
    explicit RunHold(PollPriority* priority) : priority_(priority) {
        if (priority_ != nullptr)
            priority_->RunBegins();
    }
    ~RunHold() {
        if (priority_ != nullptr)
            priority_->RunEnds();
    }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

private:
    PollPriority* priority_;
};

// One poll's course, told in counter readings: raised just before its sleep, told how long the
// last stretch has run at every reading, lowered however the poll ends (a counter without
// frequency fails inside it), and its wake-up learnt once the beat's reading is taken and the
// thread is back at its own priority (the stretch itself does nothing but read the counter).
// Without a poll priority the poll runs at the thread's own priority with the floor's stretch.
class PollCourse {
public:
    PollCourse(PollPriority* priority, long double periodSeconds, std::int64_t frequency);
    ~PollCourse();
    PollCourse(const PollCourse&) = delete;
    PollCourse& operator=(const PollCourse&) = delete;

    long double Stretch() const { return stretch_; }
    // The thread is about to sleep from the reading `now` until the reading `wake`.
    void Sleeping(std::int64_t now, std::int64_t wake);
    // A reading of the last stretch; the first one after the sleep is where the thread woke (or,
    // with no sleep, the poll's first).
    void Reading(std::int64_t reading);
    // The beat's reading is taken.
    void End();

private:
    long double Seconds(std::int64_t later, std::int64_t earlier) const;

    PollPriority* priority_;
    std::int64_t frequency_;
    long double stretch_;
    bool sleeps_ = false, slept_ = false, raised_ = false, awake_ = false;
    std::int64_t wake_ = 0;      // the reading the sleep was to end at
    std::int64_t sleptFrom_ = 0; // the reading the sleep began at
    std::int64_t wokeAt_ = 0;    // the first reading after it
};

} // namespace tambrix
