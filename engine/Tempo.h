#pragma once

#include "engine/MetronomeState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

struct ParsedTempo {
    std::int32_t value = 0;
    std::int32_t errorPosition = 0; // 0: the whole text was a number
};

ParsedTempo ParseTempo(std::string_view text);
std::string FormatTempo(std::int32_t value);

// 60 / tempo, formed in extended precision and stored as a double. tempo must not be 0.
double PeriodFromTempo(std::int32_t tempo);

// The three places that set the tempo; the only writers of Tempo, TempoError and BeatPeriod.
void ApplyStartValue(MetronomeState& state);
void ApplySettingsRule(MetronomeState& state, std::string_view text);
void ApplyStartRule(MetronomeState& state, std::string_view text);

} // namespace tambrix
