// Placeholder so that callers link until the beat loop lands.
#include "engine/BeatLoop.h"

namespace tambrix {
void RunBeats(MetronomeState&, const Seams&, RunHooks&) {}
void PumpingWait(std::uint32_t, const Seams&) {}
} // namespace tambrix
