#include "audio/SdlSystem.h"

#include "audio/linux/AlsaMessages.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace tambrix {

namespace {
// What PulseAudio is asked to hold behind SDL's buffers, unless the user asked for another.
constexpr int kPulseLatencyMs = 64;

// SDL's own PipeWire client first where a PipeWire server runs, then its PulseAudio interface and
// ALSA should that client not start (no libpipewire).
constexpr const char* kPipeWireDrivers = "pipewire,pulseaudio,alsa";

// Whether the user's PipeWire server takes clients: its socket, where its own clients look for it.
bool PipeWireRuns() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote != nullptr && *remote != '\0' ? remote : "pipewire-0";
    std::string path = name;
    if (name.front() != '/') {
        const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
        if (dir == nullptr || *dir == '\0')
            dir = std::getenv("XDG_RUNTIME_DIR");
        if (dir == nullptr || *dir == '\0')
            return false;
        path = std::string(dir) + "/" + name;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}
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
    // Through PipeWire's PulseAudio interface a callback that comes late moves every later one
    // against its frame, and its callbacks come in a sawtooth; SDL's own PipeWire client is
    // called once every cycle of the server's graph, steadily (docs/frame-clock.md).
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if ((chosen == nullptr || *chosen == '\0') && PipeWireRuns())
        ::setenv("SDL_AUDIODRIVER", kPipeWireDrivers, 1);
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
