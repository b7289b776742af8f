#pragma once

namespace tambrix::test {

// Tests sound through SDL2's dummy driver, which needs no sound device, unless the environment
// names a driver of its own (SDL_AUDIODRIVER).
void UseDummyAudioUnlessNamed();

} // namespace tambrix::test
