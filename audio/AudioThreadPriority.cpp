#include "audio/AudioThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tambrix {

namespace {

// A modest real-time priority: above every normal thread (the poll's last stretch among them),
// below the system's own interrupt and watchdog threads, which run at 50 and above.
constexpr int kRealTimePriority = 10;
// The nice level asked for when real-time scheduling is not allowed: what desktop sound
// servers give their own threads.
constexpr int kRaisedNice = -11;

// The thread's own id: setpriority on it sets the nice level of this thread alone.
id_t ThreadId() {
    return id_t(::syscall(SYS_gettid));
}

ThreadPriority Current() {
    ThreadPriority p;
    // Asked of the kernel: glibc's pthread_getschedparam keeps what it read first, and
    // RealtimeKit changes the thread from outside. Its grants carry SCHED_RESET_ON_FORK.
    const int policy = ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    sched_param param{};
    if ((policy == SCHED_FIFO || policy == SCHED_RR) && ::sched_getparam(0, &param) == 0) {
        p.kind = ThreadPriority::Kind::RealTime;
        p.value = param.sched_priority;
        return p;
    }
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, ThreadId());
    p.value = errno == 0 ? nice : 0;
    p.kind = p.value < 0 ? ThreadPriority::Kind::RaisedNice : ThreadPriority::Kind::Normal;
    return p;
}

} // namespace

int RealTimePriorityAllowed() {
    rlimit limit{};
    int wanted = kRealTimePriority;
    if (::getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur > 0)
        wanted = std::min<int>(wanted, int(limit.rlim_cur));
    return wanted;
}

std::string ThreadPriority::Describe() const {
    switch (kind) {
    case Kind::RealTime:
        return "real time " + std::to_string(value);
    case Kind::RaisedNice:
        return "nice " + std::to_string(value);
    case Kind::Normal:
        break;
    }
    return "normal (nice " + std::to_string(value) + ")";
}

ThreadPriority RaiseCurrentThreadPriority() {
    // SDL has raised its audio thread as it started where it could (through RealtimeKit for an
    // ordinary user); asking RealtimeKit again here would only repeat that, as a bus round trip
    // inside the callback.
    if (Current().kind == ThreadPriority::Kind::RealTime)
        return Current();
    // Real time: up to the limit, or at the chosen priority with the privilege to exceed it.
    sched_param param{};
    param.sched_priority = RealTimePriorityAllowed();
    if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0)
        return Current();

    // A raised nice level: as low as RLIMIT_NICE allows (its limit is 20 - the lowest nice).
    rlimit limit{};
    int nice = kRaisedNice;
    if (::getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        nice = std::max(nice, 20 - int(limit.rlim_cur));
    const ThreadPriority now = Current();
    if (nice < now.value && ::setpriority(PRIO_PROCESS, ThreadId(), nice) != 0)
        ::setpriority(PRIO_PROCESS, ThreadId(), kRaisedNice); // with the privilege to exceed it
    return Current();
}

} // namespace tambrix
