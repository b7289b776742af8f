#pragma once

#include <SDL.h>

namespace tambrix {

// The few SDL2 calls the program makes, loaded from the library at run time on first use.
//
// Loaded privately (RTLD_LOCAL), SDL2's many libraries stay out of the global symbol scope that Qt
// searches while the window is built (docs/measurements.md). Loading also makes the process-wide
// settings (hints) once, before any SDL call can run elsewhere.
struct SdlLibrary {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    decltype(&SDL_PeepEvents) PeepEvents;
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_CreateThread) CreateThread;
    decltype(&SDL_WaitThread) WaitThread;
};

// The library, loaded on the first call (from any thread); null when it cannot be loaded: then
// no device opens and no WAV decodes.
const SdlLibrary* Sdl();

} // namespace tambrix
