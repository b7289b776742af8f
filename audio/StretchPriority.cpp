/*
 * Probes once, in the constructor, whether the calling thread may take SCHED_FIFO, and keeps the
 * answer in allowed_; Raise and Lower then switch policy only if it was granted.
 */
#include "audio/StretchPriority.h"

#include "audio/AudioThreadPriority.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace tambrix {

namespace {

bool SetPolicy(int policy, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return ::pthread_setschedparam(::pthread_self(), policy, &param) == 0;
}

} // namespace

StretchPriority::StretchPriority() : priority_(RealTimePriorityAllowed()) {
    allowed_ = SetPolicy(SCHED_FIFO, priority_);
    if (allowed_) {
        // The successful trial already raised this thread, so it is put back at once.
        SetPolicy(SCHED_OTHER, 0);
        description_ = "SCHED_FIFO " + std::to_string(priority_) + " for the poll";
        return;
    }
    // -1 is a valid nice value, so only errno, cleared beforehand, tells a failed call.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    description_ = "normal (nice " + std::to_string(errno == 0 ? nice : 0) +
                   "): no real-time priority allowed";
}

void StretchPriority::Raise() {
    if (allowed_)
        SetPolicy(SCHED_FIFO, priority_);
}

void StretchPriority::Lower() {
    if (allowed_)
        SetPolicy(SCHED_OTHER, 0);
}

} // namespace tambrix
