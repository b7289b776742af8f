#include "engine/BeatLoop.h"

#include "engine/Tempo.h"
#include "platform/core/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tambrix {

namespace {

// Extended-precision division that raises the program's errors instead of carrying an infinity
// or a not-a-number on.
long double Divide(long double dividend, long double divisor) {
    if (divisor == 0.0L) {
        if (dividend == 0.0L || std::isnan(dividend))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    const long double quotient = dividend / divisor;
    if (std::isnan(quotient))
        throw EInvalidOp();
    return quotient;
}

// Adds one to a 32-bit beat count, wrapping as 32-bit arithmetic does.
std::int32_t Incremented(std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

// The coarse wait of one beat. A period below 0.05 s (or not positive) has no coarse wait of its
// own; the window's events are then still serviced once per beat, so that a stop, a close or a
// change of the tempo field reaches even the fastest run within one beat.
void CoarseWait(double beatPeriod, const TimeAndEvents& timeAndEvents) {
    const std::int64_t ms = CoarseWaitMs(beatPeriod);
    constexpr std::int64_t kLongestWait = 0x7FFFFFFF; // what the wrap-safe comparison can span
    if (ms > 0)
        PumpingWait(static_cast<std::uint32_t>(std::min(ms, kLongestWait)), timeAndEvents);
    else
        timeAndEvents.pump->ProcessMessages();
}

// The counter reading `seconds` after `from`, or nothing to sleep for when that lies in the past
// of `from` or the counter has no frequency (its first division must still fail in the poll).
std::optional<std::int64_t> ReadingAfter(std::int64_t from, long double seconds,
                                         std::int64_t frequency) {
    if (frequency <= 0 || !(seconds > 0.0L))
        return std::nullopt;
    constexpr long double kFarthest = 4e18L; // within the counter's range, far beyond any beat
    const long double counts = std::min(seconds * static_cast<long double>(frequency), kFarthest);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) +
                                     static_cast<std::uint64_t>(std::llround(counts)));
}

// The poll: nothing but the counter until a full period has passed since the last beat; equality
// ends it, and the reading that ends it is the beat's. The thread sleeps until a short stretch
// before the period ends and reads the counter only for that stretch; its priority and the
// stretch's length follow the poll's priority (PollPriority). Waking late only makes the beat
// late (its first reading ends the poll), never early.
void Poll(MetronomeState& state, const TimeAndEvents& timeAndEvents) {
    Clock& clock = *timeAndEvents.clock;
    const auto period = static_cast<long double>(state.BeatPeriod);
    PollCourse poll(timeAndEvents.pollPriority, period, state.CounterFrequency);
    const auto wake = ReadingAfter(state.LastBeat, period - poll.Stretch(), state.CounterFrequency);
    if (wake) {
        poll.Sleeping(clock.Counter(), *wake);
        clock.SleepUntilCounter(*wake);
    }
    state.CounterNow = clock.Counter();
    poll.Reading(state.CounterNow);
    while (CounterSeconds(CounterDifference(state.CounterNow, state.LastBeat),
                          state.CounterFrequency) < period) {
        state.CounterNow = clock.Counter();
        poll.Reading(state.CounterNow);
    }
    poll.End();
}

// Adds one to the decimal number in `digits` (only '0'..'9'), which starts with a spare '0'.
void IncrementDecimal(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
}

// The exponent of to_chars' scientific form: a sign, then decimal digits.
long ExponentOf(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    long magnitude = 0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return negative ? -magnitude : magnitude;
}

} // namespace

void PumpingWait(std::uint32_t milliseconds, const TimeAndEvents& timeAndEvents) {
    const std::uint32_t target = timeAndEvents.clock->TickCount() + milliseconds;
    // "Now is before target" as a signed distance, so a target beyond the wrap still works. Each
    // pass services what is pending and otherwise sleeps until the next event or the target.
    for (;;) {
        const auto left = static_cast<std::int32_t>(target - timeAndEvents.clock->TickCount());
        if (left <= 0)
            return;
        timeAndEvents.pump->WaitForMessages(static_cast<std::uint32_t>(left));
    }
}

std::int64_t CoarseWaitMs(double beatPeriod) {
    // 10 x a double is exact with a 64-bit mantissa; rounded once, to nearest, a half to even.
    const long double tenths = 10.0L * static_cast<long double>(beatPeriod);
    if (!std::isfinite(tenths))
        return 0;
    const long double n = std::nearbyint(tenths);
    constexpr long double kLimit = 1e15L; // far beyond any period a tempo gives
    if (n > kLimit || n < -kLimit)
        return n > 0 ? static_cast<std::int64_t>(kLimit) * 50
                     : -static_cast<std::int64_t>(kLimit) * 50;
    return 50 * static_cast<std::int64_t>(n);
}

long double CounterSeconds(std::int64_t difference, std::int64_t frequency) {
    return Divide(static_cast<long double>(difference), static_cast<long double>(frequency));
}

long double MeasuredTempo(std::int64_t runStart, std::int64_t runEnd, std::int64_t frequency,
                          std::int32_t beats) {
    const long double elapsed = CounterSeconds(CounterDifference(runEnd, runStart), frequency);
    const long double meanPeriod = Divide(elapsed, static_cast<long double>(beats));
    return Divide(60.0L, meanPeriod);
}

std::string FormatReadout(long double tempo, std::string_view separator) {
    if (!std::isfinite(tempo))
        throw EInvalidOp();

    // 18 significant digits, correctly rounded (a half to even): d.ddddddddddddddddde[+-]x.
    // std::to_chars is meant never to take the radix from the C locale, but where the library
    // converts a long double through the printf family (mingw-w64's) the radix is the locale's:
    // only the digits of the mantissa are taken, whatever stands between them.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, tempo, std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const bool negative = text.front() == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = mantissaStart; i < ePos; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            digits.push_back(text[i]);
    const long exponent = ExponentOf(text.substr(ePos + 1));

    // The digit of weight 10^-k for k = 1, 2: index exponent + k into the significant digits.
    const auto digitAt = [&](long index) -> int {
        if (index < 0 || index >= static_cast<long>(digits.size()))
            return 0;
        return digits[static_cast<std::size_t>(index)] - '0';
    };

    // The value in tenths, as decimal digits: the integer part followed by the first decimal,
    // behind a leading zero that takes the carry of the rounding.
    std::string tenths = "0";
    if (exponent < 0) {
        tenths.push_back('0');
        tenths.push_back(static_cast<char>('0' + digitAt(exponent + 1)));
    } else {
        for (long index = 0; index <= exponent + 1; ++index)
            tenths.push_back(static_cast<char>('0' + digitAt(index)));
    }
    if (digitAt(exponent + 2) >= 5)
        IncrementDecimal(tenths);
    // Leading zeros go; at least one digit stays before the decimal.
    const std::size_t start = std::min(tenths.find_first_not_of('0'), tenths.size() - 2);
    tenths.erase(0, start);

    const bool isZero = tenths.find_first_not_of('0') == std::string::npos;
    std::string readout;
    if (negative && !isZero)
        readout.push_back('-');
    readout.append(tenths, 0, tenths.size() - 1);
    readout.append(separator);
    readout.push_back(tenths.back());
    return readout;
}

void BeginRun(MetronomeState& state, Clock& clock, RunHooks& hooks) {
    state.CounterFrequency = clock.CounterFrequency();
    state.StopRequested = false;
    TempoAtStart(state, hooks.TempoText());
    hooks.SetReadout(std::string());
    hooks.FocusStopButton();
    state.RunStart = clock.Counter();
    state.LastBeat = state.RunStart;
    state.BeatCount = 0;
}

void RunBeats(MetronomeState& state, const TimeAndEvents& timeAndEvents, RunHooks& hooks,
              const std::string& decimalSeparator) {
    Clock& clock = *timeAndEvents.clock;

    BeginRun(state, clock, hooks);

    do {
        // BeatPeriod is read anew for every beat: a nested run may have changed it.
        CoarseWait(state.BeatPeriod, timeAndEvents);

        Poll(state, timeAndEvents);

        state.LastBeat = state.CounterNow;
        hooks.BeatDue(state.LastBeat);
        state.BeatCount = Incremented(state.BeatCount);
    } while (!state.StopRequested);

    state.RunEnd = state.LastBeat;
    const long double tempo =
        MeasuredTempo(state.RunStart, state.RunEnd, state.CounterFrequency, state.BeatCount);
    hooks.SetReadout(FormatReadout(tempo, decimalSeparator));
}

} // namespace tambrix
