#pragma once

#include "platform/core/Clock.h"

#include <cstdint>
#include <vector>

namespace tambrix::test {

// A deterministic Clock. Virtual time is kept in nanoseconds; every reading of the counter or of
// the tick count returns the current virtual time and then advances it by a fixed step, so a
// spinning loop moves time forward by itself and every reading lies on the step grid.
//
// The counter runs at `frequency` counts per second. CounterFrequency() reports that rate; it can
// be made to report 0 (a machine without a high-resolution counter) while the counter keeps
// running.
// The tick count is `tickBase` + whole milliseconds of virtual time, wrapping at 2^32.
// A sleep moves virtual time on to the first time at which the counter reads its target (never
// back), and records the target.
class VirtualClock : public Clock {
public:
    static constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

    explicit VirtualClock(std::int64_t stepNanos = 10'000,
                          std::int64_t frequency = kNanosPerSecond);

    std::int64_t Counter() override;
    std::int64_t CounterFrequency() override { return reportedFrequency_; }
    std::uint32_t TickCount() override;
    void SleepUntilCounter(std::int64_t reading) override;

    // Virtual time in nanoseconds, read without advancing it.
    std::int64_t Now() const { return now_; }
    // The counter value that belongs to a virtual time (at the counter's rate).
    std::int64_t CounterAt(std::int64_t nanos) const;
    // Counts of the counter in `seconds`, for comparing counter differences.
    std::int64_t CountsIn(double seconds) const;

    // The targets of every sleep so far, in order.
    const std::vector<std::int64_t>& SleepTargets() const { return sleepTargets_; }
    // The first virtual time at which the counter reads at least `reading`.
    std::int64_t TimeOfCounter(std::int64_t reading) const;

    // Moves virtual time forward, e.g. for a handler that keeps the thread busy.
    void Advance(std::int64_t nanos) { now_ += nanos; }
    // Sets the counter's rate and what CounterFrequency() reports.
    void SetFrequency(std::int64_t frequency);
    // Makes CounterFrequency() report `frequency` while the counter keeps its rate.
    void SetReportedFrequency(std::int64_t frequency) { reportedFrequency_ = frequency; }
    // The tick count at virtual time 0; e.g. 0xFFFFFF00 puts the wrap 256 ms ahead.
    void SetTickBase(std::uint32_t base) { tickBase_ = base; }

private:
    std::int64_t now_ = 0;
    std::int64_t step_;
    std::int64_t rate_;
    std::int64_t reportedFrequency_;
    std::uint32_t tickBase_ = 0;
    std::vector<std::int64_t> sleepTargets_;
};

} // namespace tambrix::test
