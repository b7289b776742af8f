// Placeholder so that callers link until the tempo rules land.
#include "engine/Tempo.h"

namespace tambrix {
ParsedTempo ParseTempo(std::string_view) { return {}; }
std::string FormatTempo(std::int32_t value) { return std::to_string(value); }
double PeriodFromTempo(std::int32_t tempo) { return static_cast<double>(60.0L / tempo); }
void ApplyStartValue(MetronomeState&) {}
void ApplySettingsRule(MetronomeState&, std::string_view) {}
void ApplyStartRule(MetronomeState&, std::string_view) {}
} // namespace tambrix
