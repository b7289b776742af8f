#include "audio/RealtimeKit.h"

#include "audio/SdlLibrary.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tambrix {

bool AskRealtimeKitForRealTime() {
    // SDL gives the time-critical level the service's highest real-time priority.
    const auto thread = static_cast<Sint64>(::syscall(SYS_gettid));
    const SdlLibrary* sdl = Sdl();
    return sdl != nullptr && sdl->LinuxSetThreadPriorityAndPolicy(
                                 thread, SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_RR) == 0;
}

} // namespace tambrix
