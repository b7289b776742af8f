#include "platform/core/priority/SchedulerCalls.h"

#include <windows.h>

namespace tambrix {

namespace {

// How this system's priorities are told in the program's one form (ThreadPriority):
// - real time: the thread renders sound in MMCSS's "Pro Audio" task, or it is at
//   THREAD_PRIORITY_TIME_CRITICAL for a poll's stretch; either is given the priority that was
//   asked for, as on Linux;
// - otherwise the thread's priority level within the process's class, told as a nice level of
//   the opposite sign ("nice -2" is THREAD_PRIORITY_HIGHEST, "nice -15" a time-critical thread
//   that something else raised).
// Nothing limits how long a thread may run raised: the poll's own bound is the only one.

// MMCSS's calls, from avrt.dll; loaded once, with the scheduler, before any thread asks.
using AvSetMmThreadCharacteristicsFn = HANDLE(WINAPI*)(LPCWSTR, LPDWORD);
using AvRevertMmThreadCharacteristicsFn = BOOL(WINAPI*)(HANDLE);

// What this thread was given, so that it can be told and taken back.
struct Raised {
    HANDLE audioTask = nullptr; // MMCSS's registration of the thread
    bool timeCritical = false;  // raised for a poll's stretch
    int levelBefore = THREAD_PRIORITY_NORMAL;
    int asked = 0;
};
thread_local Raised raised;

int LevelOfNice(int nice) {
    if (nice <= -15)
        return THREAD_PRIORITY_TIME_CRITICAL;
    if (nice <= -2)
        return THREAD_PRIORITY_HIGHEST;
    if (nice == -1)
        return THREAD_PRIORITY_ABOVE_NORMAL;
    if (nice == 0)
        return THREAD_PRIORITY_NORMAL;
    if (nice == 1)
        return THREAD_PRIORITY_BELOW_NORMAL;
    return nice >= 15 ? THREAD_PRIORITY_IDLE : THREAD_PRIORITY_LOWEST;
}

class WindowsSchedulerCalls final : public SchedulerCalls {
public:
    WindowsSchedulerCalls() {
        // From the system's own folder only: a DLL of that name beside the program or in the
        // current folder is not the system's.
        const HMODULE avrt = ::LoadLibraryExW(L"avrt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (avrt == nullptr)
            return;
        join_ = reinterpret_cast<AvSetMmThreadCharacteristicsFn>(
            reinterpret_cast<void*>(::GetProcAddress(avrt, "AvSetMmThreadCharacteristicsW")));
        leave_ = reinterpret_cast<AvRevertMmThreadCharacteristicsFn>(
            reinterpret_cast<void*>(::GetProcAddress(avrt, "AvRevertMmThreadCharacteristics")));
        if (join_ == nullptr || leave_ == nullptr)
            join_ = nullptr, leave_ = nullptr;
    }

    ThreadPriority Current() override {
        if (raised.audioTask != nullptr || raised.timeCritical)
            return {ThreadPriority::Kind::RealTime, raised.asked};
        const int level = ::GetThreadPriority(::GetCurrentThread());
        const int nice = level == THREAD_PRIORITY_ERROR_RETURN ? 0 : -level;
        return {nice < 0 ? ThreadPriority::Kind::RaisedNice : ThreadPriority::Kind::Normal, nice};
    }

    std::optional<int> RealTimeLimit() override { return std::nullopt; }
    std::optional<std::chrono::microseconds> RealTimeBudget() override { return std::nullopt; }
    // THREAD_PRIORITY_HIGHEST: the highest level short of time-critical, which is kept for the
    // poll's bounded stretch.
    int LowestNiceAllowed() override { return -THREAD_PRIORITY_HIGHEST; }

    bool SetRealTime(int priority) override {
        if (!raised.timeCritical) {
            const int before = ::GetThreadPriority(::GetCurrentThread());
            if (before == THREAD_PRIORITY_ERROR_RETURN ||
                !::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL))
                return false;
            raised.levelBefore = before;
            raised.timeCritical = true;
        }
        raised.asked = priority;
        return true;
    }

    bool SetAudioRealTime(int priority) override {
        if (raised.audioTask == nullptr) {
            if (join_ == nullptr)
                return false;
            DWORD taskIndex = 0;
            raised.audioTask = join_(L"Pro Audio", &taskIndex);
            if (raised.audioTask == nullptr)
                return false;
        }
        raised.asked = priority;
        return true;
    }

    bool SetNormal() override {
        bool done = true;
        if (raised.timeCritical) {
            done = ::SetThreadPriority(::GetCurrentThread(), raised.levelBefore) != 0;
            raised.timeCritical = false;
        }
        if (raised.audioTask != nullptr) {
            done = leave_(raised.audioTask) != 0 && done;
            raised.audioTask = nullptr;
        }
        return done;
    }

    bool SetNice(int nice) override {
        return ::SetThreadPriority(::GetCurrentThread(), LevelOfNice(nice)) != 0;
    }

private:
    AvSetMmThreadCharacteristicsFn join_ = nullptr;
    AvRevertMmThreadCharacteristicsFn leave_ = nullptr;
};

} // namespace

SchedulerCalls& SystemScheduler() {
    static WindowsSchedulerCalls calls;
    return calls;
}

} // namespace tambrix
