#pragma once

#include "audio/SdlLibrary.h"

// What SDL's audio needs that differs from one operating system to another; one implementation
// per system (linux/, windows/).
namespace tambrix {

// The file SDL2 is loaded from.
const char* SdlLibraryFile();

// The hints only this system needs, set as the library loads, before any other SDL call.
void SetSystemHints(const SdlLibrary& sdl);

// The process's environment that this system's sound server reads; set on the window's thread
// before SDL's audio first starts. A value that the user set stays.
void ConfigureSoundServer();

// What this system's sound server holds behind the callback's buffers, for the time from a
// callback's data to the speaker.
double ServerLatencySeconds();

// Called after SDL's audio subsystem has started (again), on the attempt's thread.
void AfterAudioStarted(const SdlLibrary& sdl);

// Starts an SDL thread. On Windows SDL's thread entry is given the C runtime's thread calls of
// the caller's runtime, which its header does by a macro that the loaded library cannot use.
SDL_Thread* CreateSdlThread(const SdlLibrary& sdl, SDL_ThreadFunction function, const char* name,
                            void* data);

} // namespace tambrix
