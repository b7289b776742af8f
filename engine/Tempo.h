#pragma once

#include "engine/MetronomeState.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tambrix {

// The tempo rules and the beat loop divide with a 64-bit mantissa (x87 extended precision).
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the tempo rules and the beat loop need long double with 64 mantissa bits");

struct ParsedTempo {
    std::int32_t value = 0;
    std::int32_t errorPosition = 0; // 0: the whole text was a number
};

ParsedTempo ParseTempo(std::string_view text);
std::string FormatTempo(std::int32_t value);

// 60 / tempo, formed in extended precision and stored as a double. tempo must not be 0.
double PeriodFromTempo(std::int32_t tempo);

// The three places that set the tempo; the only writers of Tempo, TempoError and BeatPeriod.
// At the program's start: 90 per minute.
void InitialTempo(MetronomeState& state);
// From the tempo line of Wav.dat: the period follows only a line that is a whole number other
// than 0.
void TempoFromSettings(MetronomeState& state, std::string_view text);
// From the tempo field at the start of a run: the period follows every positive value, also one
// that a text after the number left behind.
void TempoAtStart(MetronomeState& state, std::string_view text);

} // namespace tambrix
