#pragma once

#include "engine/MetronomeState.h"
#include "platform/core/BeatSound.h"

#include <cstdint>

namespace tambrix {

// Sounds one beat: the simple beep when BeepSelected is set, otherwise PlayBeat.
// `beatReading` is the counter reading of the beat. It does not wait for the sound; nothing is
// reported.
void SoundOneBeat(const MetronomeState& state, BeatSound& sound, std::int64_t beatReading);

// Plays SoundFileName (the text before its first zero character) or, when that is empty, the
// embedded click from memory (ClickImage; a null image plays nothing). A file is looked at (a
// stat) and decoded when it is new or changed since it was last decoded.
void PlayBeat(const MetronomeState& state, BeatSound& sound, std::int64_t beatReading);

} // namespace tambrix
