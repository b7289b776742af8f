#include "audio/SdlSystem.h"

#include "audio/OutputDefaults.h"
#include "audio/linux/AlsaMessages.h"

#include <cstdlib>
#include <string>

namespace tambrix {

const char* SdlLibraryFile() {
    return "libSDL2-2.0.so.0";
}

void SetSystemHints(const SdlLibrary& sdl) {
    // SDL raises its audio thread itself as it starts; asked for real time rather than a nice
    // level, it gets it from RealtimeKit for an ordinary user where the service runs.
    sdl.SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
}

void ConfigureSoundServer() {
    // PulseAudio keeps only one of SDL's buffers unless asked for more; with 64 ms a stall of
    // the machine no longer underruns.
    ::setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMs).c_str(), 0);
}

void AfterAudioStarted(const SdlLibrary&) {
    DropAlsaMessagesWhileInUse(); // another driver may have taken over
}

SDL_Thread* CreateSdlThread(const SdlLibrary& sdl, SDL_ThreadFunction function, const char* name,
                            void* data) {
    return sdl.CreateThread(function, name, data);
}

} // namespace tambrix
