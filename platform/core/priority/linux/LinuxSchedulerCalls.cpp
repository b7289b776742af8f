#include "platform/core/priority/linux/LinuxSchedulerCalls.h"

#include "platform/core/priority/linux/LinuxThreadScheduler.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tambrix {

namespace {

// The thread's own id: setpriority and getpriority on it act on this thread alone.
id_t ThreadId() {
    return id_t(::syscall(SYS_gettid));
}

std::optional<rlim_t> SoftLimit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

bool SetPolicy(int policy, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return ::pthread_setschedparam(::pthread_self(), policy, &param) == 0;
}

// The kernel's sched_attr, for sched_getattr and sched_setattr, which glibc does not wrap.
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // for a normal thread: its slice, in ns (0: the system's default)
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
    std::uint32_t utilMin = 0;
    std::uint32_t utilMax = 0;
};

constexpr std::uint64_t kResetOnForkFlag = 0x01;
// The shortest slice the kernel grants: a tenth of a millisecond.
constexpr std::uint64_t kShortSliceNs = 100'000;

bool ReadAttributes(SchedulingAttributes& attributes) {
    return ::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) == 0;
}

class KernelCalls final : public LinuxSchedulerCalls {
public:
    ThreadPriority Current() override {
        // Asked of the kernel: glibc's pthread_getschedparam keeps what it read first, and
        // RealtimeKit changes the thread from outside. Its grants carry SCHED_RESET_ON_FORK.
        const int policy = ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        sched_param param{};
        if ((policy == SCHED_FIFO || policy == SCHED_RR) && ::sched_getparam(0, &param) == 0)
            return {ThreadPriority::Kind::RealTime, param.sched_priority};
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, ThreadId());
        const int value = errno == 0 ? nice : 0;
        return {value < 0 ? ThreadPriority::Kind::Raised : ThreadPriority::Kind::Normal, value};
    }

    std::optional<int> RealTimeLimit() override {
        const auto limit = SoftLimit(RLIMIT_RTPRIO);
        if (!limit)
            return std::nullopt;
        return int(std::min<rlim_t>(*limit, INT_MAX));
    }

    std::optional<std::chrono::microseconds> RealTimeBudget() override {
        const auto limit = SoftLimit(RLIMIT_RTTIME);
        if (!limit)
            return std::nullopt;
        return std::chrono::microseconds(std::min<rlim_t>(*limit, INT_MAX));
    }

    int LowestNiceAllowed() override {
        // RLIMIT_NICE holds 20 - the lowest nice level.
        const auto limit = SoftLimit(RLIMIT_NICE);
        return limit ? 20 - int(std::min<rlim_t>(*limit, 40)) : -20;
    }

    bool SetRealTime(int priority) override { return SetPolicy(SCHED_FIFO, priority); }
    bool SetNormal() override {
        // A thread that RealtimeKit raised has SCHED_RESET_ON_FORK, which it may not clear.
        const int policy = ::sched_getscheduler(0);
        sched_param param{};
        return ::sched_setscheduler(
                   0, SCHED_OTHER | (policy >= 0 ? policy & SCHED_RESET_ON_FORK : 0), &param) == 0;
    }
    bool SetNice(int nice) override { return ::setpriority(PRIO_PROCESS, ThreadId(), nice) == 0; }

    bool SetShortSlices() override {
        // The nice level is part of what is set, so the current one is read and given back. A
        // kernel without slices of choice (before 6.12) takes the call and ignores the slice; it
        // then reads back as 0.
        SchedulingAttributes attributes;
        if (!ReadAttributes(attributes) || attributes.policy != SCHED_OTHER)
            return false;
        attributes.size = sizeof attributes;
        attributes.flags &= kResetOnForkFlag;
        attributes.runtime = kShortSliceNs;
        if (::syscall(SYS_sched_setattr, 0, &attributes, 0) != 0)
            return false;
        SchedulingAttributes now;
        return ReadAttributes(now) && now.runtime == kShortSliceNs;
    }
};

} // namespace

LinuxSchedulerCalls& KernelSchedulerCalls() {
    static KernelCalls calls;
    return calls;
}

ThreadScheduler& SystemScheduler() {
    static LinuxThreadScheduler scheduler(KernelSchedulerCalls(), SystemRealtimeKit());
    return scheduler;
}

} // namespace tambrix
