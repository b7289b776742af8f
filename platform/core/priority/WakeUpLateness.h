#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tambrix {

// How late this machine's sleeps end, learnt from the poll's own wake-ups, and the last stretch
// that covers it. The poll sleeps until a stretch before its beat and then reads the counter: a
// wake-up later than the stretch makes that beat late, and the lateness is kept. How late a sleep
// ends depends on the machine (its idle states, its timer), and the rare late wake-up is what
// matters: one in a run already shifts every later beat. So the stretch covers the latest of the
// recent wake-ups with a margin, never below a floor, and never above a ceiling that keeps a run's
// processor time within its budget: a share of the period, and an absolute bound. A machine that
// woke late once keeps the longer stretch for as long as it remembers that wake-up.
//
// That holds where nothing can preempt the stretch: the poll at real time. Where it runs at the
// thread's own priority, the machine's other threads preempt a longer stretch more often than a
// late wake-up costs a beat, so there the stretch stays at its floor (docs/measurements.md, "The
// last stretch at normal priority").
class WakeUpLateness {
public:
    static constexpr long double kFloorSeconds = 0.0005L;
    static constexpr long double kCeilingSeconds = 0.003L;
    // Of the period (3 ms at 120 per minute, 0.9 ms at 400): what keeps a run's processor time
    // within its budget beside its other work (docs/measurements.md).
    static constexpr long double kCeilingShare = 0.006L;
    // Added to the percentile: the lateness scatters beyond what a few hundred wake-ups show.
    static constexpr long double kMarginSeconds = 0.0001L;
    // Until this many wake-ups are known, the stretch is as long as the ceiling allows.
    static constexpr std::size_t kLearnedAfter = 16;
    // The wake-ups remembered: about a minute at 120 per minute, 20 s at 400.
    static constexpr std::size_t kRemembered = 128;

    // `preemptible`: the poll runs at the thread's own priority, not at real time.
    explicit WakeUpLateness(bool preemptible = false)
        : ceiling_(preemptible ? kFloorSeconds : kCeilingSeconds), learnt_(ceiling_) {}

    // The stretch for a poll of `periodSeconds`.
    long double StretchFor(long double periodSeconds) const;
    // A sleep that was to end at a reading ended `lateSeconds` after it (negative: early), and the
    // stretch that the poll had.
    void NoteWakeUp(long double lateSeconds, long double stretchSeconds);

    // What was learnt, for the beat log: the stretch it asks for now, the wake-ups seen, how late
    // they were, and how many came after the stretch they had.
    std::string Summary() const;

private:
    std::array<float, kRemembered> recent_{}; // seconds late, a ring
    std::size_t count_ = 0;                   // wake-ups ever noted
    long double ceiling_;                     // the absolute bound
    long double learnt_;                      // before the ceiling
    std::uint64_t afterStretch_ = 0;
    long double latest_ = 0, shortest_ = 0, longest_ = 0; // of the stretches asked for
};

} // namespace tambrix
