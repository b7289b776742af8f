#include "audio/linux/AlsaMessages.h"

#include "audio/SdlLibrary.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace tambrix {

namespace {

// ALSA's error handler and the call that sets it (snd_lib_error_handler_t and
// snd_lib_error_set_handler of its interface).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void DropAlsaMessagesWhileInUse() {
    static std::atomic<bool> dropping{false};
    const char* driver = Sdl()->GetCurrentAudioDriver();
    if (dropping.load() || driver == nullptr || std::strcmp(driver, "alsa") != 0)
        return;
    // The library that SDL has loaded for the driver; this reference is never given back, so it
    // stays loaded with its handler when SDL's audio restarts and lets go of it.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr)
        return;
    const auto set =
        reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr && set(&DropAlsaMessage) == 0)
        dropping.store(true);
}

} // namespace tambrix
