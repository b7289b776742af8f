#include "audio/SdlLibrary.h"

#include "audio/SdlSystem.h"
#include "platform/core/SharedLibrary.h"

#include <mutex>

namespace tambrix {

namespace {

bool Load(SdlLibrary& sdl) {
    void* library = LoadSharedLibrary(SdlLibraryFile());
    if (library == nullptr)
        return false;
    const bool bound =
        BindSymbol(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
        BindSymbol(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
        BindSymbol(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
        BindSymbol(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
        BindSymbol(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
        BindSymbol(library, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus) &&
        BindSymbol(library, "SDL_PeepEvents", sdl.PeepEvents) &&
        BindSymbol(library, "SDL_RWFromConstMem", sdl.RWFromConstMem) &&
        BindSymbol(library, "SDL_LoadWAV_RW", sdl.LoadWAV_RW) &&
        BindSymbol(library, "SDL_FreeWAV", sdl.FreeWAV) &&
        BindSymbol(library, "SDL_SetHint", sdl.SetHint) &&
        BindSymbol(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
        BindSymbol(library, "SDL_CreateThread", sdl.CreateThread) &&
        BindSymbol(library, "SDL_WaitThread", sdl.WaitThread);
    if (!bound)
        return false; // the library stays loaded: it is the process's for good either way
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tambrix");
    // IMA ADPCM files with a fact chunk would otherwise be padded to whole blocks.
    sdl.SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
    // SIGINT and SIGTERM are the program's own (a close request); SDL's event subsystem, which
    // starts with audio, and again at every restart, must not turn them into its quit event.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SetSystemHints(sdl);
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
