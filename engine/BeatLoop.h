#pragma once

#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "platform/core/TimeAndEvents.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

// A run's set-up: the counter's frequency, the stop request cleared, the tempo taken from the
// tempo field by the Start rule, the readout emptied, the focus on Stop, and the run's start
// reading with no beat yet. The first beat comes one period after that reading.
void BeginRun(MetronomeState& state, Clock& clock, RunHooks& hooks);

// A whole run of the metronome: set-up, beats until a stop is requested, then the readout with
// `decimalSeparator` (read as the run ends, so a change of the user's settings during the run
// shows). Returns when the run has ended. Other handlers run inside it, through the coarse wait.
// A counter frequency of 0 raises EZeroDivide (or EInvalidOp when the counter did not move) at
// the first poll, after the first coarse wait and before any beat.
void RunBeats(MetronomeState& state, const TimeAndEvents& timeAndEvents, RunHooks& hooks,
              const std::string& decimalSeparator);

// Services the window's events until `milliseconds` of the tick count have passed. A wait of 0
// services nothing. The comparison holds across the tick count's wrap at 2^32 (waits below 2^31).
void PumpingWait(std::uint32_t milliseconds, const TimeAndEvents& timeAndEvents);

// The coarse wait before a beat's poll, in milliseconds: 50 x (10 x period rounded to the nearest
// integer, a half to even), the product formed in extended precision. 0 or negative for a period
// below 0.05 s or not positive.
std::int64_t CoarseWaitMs(double beatPeriod);

// Seconds in a counter difference, divided in extended precision. A frequency of 0 raises
// EZeroDivide, or EInvalidOp when the difference is 0 as well.
long double CounterSeconds(std::int64_t difference, std::int64_t frequency);

// 60 / ((elapsed seconds from runStart to runEnd) / beats), divided in this order in extended
// precision. Division by zero raises EZeroDivide (EInvalidOp for 0 / 0).
long double MeasuredTempo(std::int64_t runStart, std::int64_t runEnd, std::int64_t frequency,
                          std::int32_t beats);

// The readout of a measured tempo: taken to 18 significant digits (a half to even), then cut after
// the first decimal, a second decimal of 5 or more rounding the first one up, away from zero.
// At least one digit before `separator`, exactly one after it, no grouping.
std::string FormatReadout(long double tempo, std::string_view separator);

} // namespace tambrix
