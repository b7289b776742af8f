#pragma once

#include "audio/Mixer.h"

namespace tambrix {

// The sounds the program makes itself, in the device's format.

// The simple beep: a steady 880 Hz tone of 120 ms.
MixerSound MakeBeep(int rate, int channels);

// The fallback sound for a path where no playable WAV is found: two falling notes, plainly
// neither the click nor the beep.
MixerSound MakeFallback(int rate, int channels);

} // namespace tambrix
