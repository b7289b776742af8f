/*
 * Chooses SDL's audio driver through the environment, so call it before SDL audio starts.
 */
#include "tests/support/AudioDriverDefault.h"

#include "tests/support/Environment.h"

#include <cstdlib>

namespace tambrix::test {

void UseDummyAudioUnlessNamed() {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    // A variable set but empty counts as unnamed.
    if (named != nullptr && *named != '\0')
        return;
    SetEnvironment("SDL_AUDIODRIVER", "dummy");
}

} // namespace tambrix::test
