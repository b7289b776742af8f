#pragma once

#include "engine/MetronomeState.h"

#include <cstdint>
#include <span>

namespace tambrix {

// The click that the program carries inside itself: a complete RIFF WAVE image of 870 bytes
// (PCM, mono, unsigned 8-bit at 21739 samples per second). It is static data, readable for the
// program's whole life.
std::span<const std::uint8_t> EmbeddedClickImage();

// Locating at start-up: DefaultSoundResource, DefaultSoundHandle and DefaultSound receive the
// click as located, as loaded and the address of its first byte.
void LocateDefaultSound(MetronomeState& state);

// Releasing at close. The image stays readable, so a beat that follows the release (the last
// beat of a run that the close ended) still plays the click. No field is cleared.
void ReleaseDefaultSound(MetronomeState& state);

} // namespace tambrix
