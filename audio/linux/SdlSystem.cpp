#include "audio/SdlSystem.h"

#include "audio/linux/AlsaMessages.h"

#include <cstdlib>
#include <string>

namespace tambrix {

namespace {
// What PulseAudio is asked to hold behind SDL's buffers, unless the user asked for another.
constexpr int kPulseLatencyMs = 64;
} // namespace

const char* SdlLibraryFile() {
    return "libSDL2-2.0.so.0";
}

void SetSystemHints(const SdlLibrary& sdl) {
    // SDL raises its audio thread itself as it starts; asked for real time rather than a nice
    // level, it gets it from RealtimeKit for an ordinary user where the service runs.
    sdl.SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
}

void ConfigureSoundServer() {
    // PulseAudio keeps only one of SDL's buffers unless asked for more, and a stall of the
    // machine would then run the stream dry.
    ::setenv("PULSE_LATENCY_MSEC", std::to_string(kPulseLatencyMs).c_str(), 0);
}

double ServerLatencySeconds() {
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    const int ms = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : kPulseLatencyMs;
    return ms / 1000.0;
}

void AfterAudioStarted(const SdlLibrary&) {
    DropAlsaMessagesWhileInUse(); // another driver may have taken over
}

SDL_Thread* CreateSdlThread(const SdlLibrary& sdl, SDL_ThreadFunction function, const char* name,
                            void* data) {
    return sdl.CreateThread(function, name, data);
}

} // namespace tambrix
