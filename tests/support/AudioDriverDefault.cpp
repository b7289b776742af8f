/*
 * Sets SDL_AUDIODRIVER to dummy in the process's environment when it is unset or empty, so it must
 * run before SDL's audio starts.
 */
#include "tests/support/AudioDriverDefault.h"

#include <cstdlib>

namespace tambrix::test {

void UseDummyAudioUnlessNamed() {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (named != nullptr && *named != '\0')
        return;
#ifdef _WIN32
    _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
}

} // namespace tambrix::test
