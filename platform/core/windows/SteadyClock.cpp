#include "platform/core/SteadyClock.h"

#include <windows.h>

namespace tambrix {

namespace {

// Older systems refuse this flag (the timer then cannot be made with it); newer headers name it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// Waitable timers count in units of 100 ns.
constexpr std::int64_t kNanosecondsPerTimerUnit = 100;

std::int64_t PerformanceFrequency() {
    // Fixed at boot; never fails on any system that runs this program.
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? std::int64_t(f.QuadPart) : std::int64_t(1);
    }();
    return frequency;
}

__extension__ typedef unsigned __int128 Unsigned128;

// A counter reading in nanoseconds, exactly (to the nanosecond below) and without overflow: the
// whole seconds and the rest are scaled apart, the rest in 128 bits.
std::int64_t Nanoseconds(std::int64_t counts, std::int64_t frequency) {
    const std::int64_t seconds = counts / frequency;
    const std::int64_t rest = counts % frequency;
    return seconds * kNanosecondsPerSecond +
           std::int64_t(Unsigned128(rest) * kNanosecondsPerSecond / std::uint64_t(frequency));
}

// The thread's timer for its sleeps: made once per thread and kept for the thread's life. A
// high-resolution timer where the system has one; elsewhere a plain one, with the system's
// timer interrupt at 1 ms for the rest of the program's life, so that it ends within a
// millisecond rather than the default 15.6. Null when neither can be made.
class SleepTimer {
public:
    SleepTimer() {
        handle_ = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                           TIMER_ALL_ACCESS);
        if (handle_ == nullptr) {
            static const bool finer = ::timeBeginPeriod(1) == TIMERR_NOERROR;
            (void)finer;
            handle_ = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    SleepTimer(const SleepTimer&) = delete;
    SleepTimer& operator=(const SleepTimer&) = delete;
    ~SleepTimer() {
        if (handle_ != nullptr)
            ::CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

} // namespace

std::int64_t SteadyClock::Counter() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return Nanoseconds(now.QuadPart, PerformanceFrequency());
}

std::int64_t SteadyClock::CounterFrequency() {
    return kNanosecondsPerSecond;
}

std::uint32_t SteadyClock::TickCount() {
    return ::GetTickCount();
}

void SteadyClock::SleepUntilCounter(std::int64_t reading) {
    const std::int64_t left = reading - Counter();
    if (left <= 0)
        return;
    thread_local const SleepTimer timer;
    // A relative due time (negative, in 100 ns units) from the counter now: the timers' own
    // absolute time is the wall clock, which may be set while the thread sleeps. Rounded up, so
    // that the timer never ends early by its rounding.
    LARGE_INTEGER due;
    due.QuadPart = -((left + kNanosecondsPerTimerUnit - 1) / kNanosecondsPerTimerUnit);
    if (timer.Get() != nullptr && ::SetWaitableTimer(timer.Get(), &due, 0, nullptr, nullptr, FALSE))
        ::WaitForSingleObject(timer.Get(), INFINITE);
    else // no timer: whole milliseconds, rounded up
        ::Sleep(DWORD((left + 999'999) / 1'000'000));
}

} // namespace tambrix
