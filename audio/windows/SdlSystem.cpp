#include "audio/SdlSystem.h"

#include <process.h>

namespace tambrix {

const char* SdlLibraryFile() {
    return "SDL2.dll";
}

// WASAPI needs nothing more: SDL's audio thread is at the highest priority of the process's
// class as it starts, and the callback's first run asks MMCSS for more (RaiseAudioThread).
void SetSystemHints(const SdlLibrary&) {}

void ConfigureSoundServer() {}

// Neither WASAPI's shared mode nor Wine's driver under it reports what it holds behind SDL's
// buffers: a generous bound for both (docs/measurements.md).
double ServerLatencySeconds() {
    return 0.064;
}

void AfterAudioStarted(const SdlLibrary&) {}

SDL_Thread* CreateSdlThread(const SdlLibrary& sdl, SDL_ThreadFunction function, const char* name,
                            void* data) {
    return sdl.CreateThread(function, name, data,
                            reinterpret_cast<pfnSDL_CurrentBeginThread>(&::_beginthreadex),
                            reinterpret_cast<pfnSDL_CurrentEndThread>(&::_endthreadex));
}

} // namespace tambrix
