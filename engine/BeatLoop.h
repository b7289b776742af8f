#pragma once

#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "platform/Seams.h"

#include <cstdint>

namespace tambrix {

// A whole run of the metronome: set-up, beats until a stop is requested, then the readout.
// Returns when the run has ended. Other handlers run inside it, through the coarse wait.
void RunBeats(MetronomeState& state, const Seams& seams, RunHooks& hooks);

// Services the window's events until `milliseconds` of the tick count have passed.
void PumpingWait(std::uint32_t milliseconds, const Seams& seams);

} // namespace tambrix
