#include "audio/SdlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace tambrix {

namespace {

template <typename F> bool Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

bool Load(SdlLibrary& sdl) {
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const bool bound = Bind(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                       Bind(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
                       Bind(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                       Bind(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                       Bind(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                       Bind(library, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus) &&
                       Bind(library, "SDL_PeepEvents", sdl.PeepEvents) &&
                       Bind(library, "SDL_RWFromConstMem", sdl.RWFromConstMem) &&
                       Bind(library, "SDL_LoadWAV_RW", sdl.LoadWAV_RW) &&
                       Bind(library, "SDL_FreeWAV", sdl.FreeWAV) &&
                       Bind(library, "SDL_SetHint", sdl.SetHint) &&
                       Bind(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
                       Bind(library, "SDL_CreateThread", sdl.CreateThread) &&
                       Bind(library, "SDL_WaitThread", sdl.WaitThread);
    if (!bound)
        return false; // the library stays loaded: it is the process's for good either way
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tambrix");
    // IMA ADPCM files with a fact chunk would otherwise be padded to whole blocks.
    sdl.SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
    // SIGINT and SIGTERM are the program's own (a close request); SDL's event subsystem, which
    // starts with audio, and again at every restart, must not turn them into its quit event.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL raises its audio thread itself as it starts; asked for real time rather than a nice
    // level, it gets it from RealtimeKit for an ordinary user where the service runs.
    sdl.SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
    return true;
}

} // namespace

const SdlLibrary* Sdl() {
    static SdlLibrary sdl{};
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] { loaded = Load(sdl); });
    return loaded ? &sdl : nullptr;
}

} // namespace tambrix
