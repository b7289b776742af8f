#include "platform/core/priority/ThreadScheduler.h"

#include <windows.h>

namespace tambrix {

namespace {

// The intents on Windows: time-critical held for the thread's life is MMCSS's "Pro Audio" task;
// time-critical within a bound is THREAD_PRIORITY_TIME_CRITICAL, taken and given back each time
// (MMCSS's registration is too heavy for that); high is THREAD_PRIORITY_HIGHEST; normal gives
// back what real time took. Nothing limits how long a thread may run raised: the poll's own bound
// is the only one, and there are no short slices to ask for.

// MMCSS's calls, from avrt.dll; loaded once, with the scheduler, before any thread asks.
using AvSetMmThreadCharacteristicsFn = HANDLE(WINAPI*)(LPCWSTR, LPDWORD);
using AvRevertMmThreadCharacteristicsFn = BOOL(WINAPI*)(HANDLE);

// What this thread was given, so that it can be told and taken back.
struct Raised {
    HANDLE audioTask = nullptr; // MMCSS's registration of the thread
    bool timeCritical = false;  // raised for a bounded stretch
    int levelBefore = THREAD_PRIORITY_NORMAL;
};
thread_local Raised raised;

int CurrentLevel() {
    const int level = ::GetThreadPriority(::GetCurrentThread());
    return level == THREAD_PRIORITY_ERROR_RETURN ? THREAD_PRIORITY_NORMAL : level;
}

class WindowsThreadScheduler final : public ThreadScheduler {
public:
    WindowsThreadScheduler() {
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
        const int level = CurrentLevel();
        if (raised.audioTask != nullptr || raised.timeCritical)
            return {ThreadPriority::Kind::RealTime, level};
        return {level > THREAD_PRIORITY_NORMAL ? ThreadPriority::Kind::Raised
                                               : ThreadPriority::Kind::Normal,
                level};
    }

    bool Ask(PriorityIntent intent) override {
        switch (intent) {
        case PriorityIntent::Normal:
            return AskNormal();
        case PriorityIntent::High:
            return CurrentLevel() < THREAD_PRIORITY_HIGHEST &&
                   ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0;
        case PriorityIntent::TimeCritical:
            return JoinAudioTask();
        case PriorityIntent::TimeCriticalWithinBound:
            return AskTimeCritical();
        case PriorityIntent::TimeCriticalForRun:
            return false; // nothing lends it: the bounded raise is always allowed here
        }
        return false;
    }

    std::optional<std::chrono::microseconds> RealTimeBudget() override { return std::nullopt; }
    bool AskShortSlices() override { return false; }
    std::uint64_t ThisThread() override { return GetCurrentThreadId(); }
    // Nothing lends real time from outside: a thread joins MMCSS's task itself.
    std::optional<ThreadPriority> LendTimeCriticalTo(std::uint64_t) override {
        return std::nullopt;
    }

private:
    bool AskTimeCritical() {
        if (raised.timeCritical)
            return true;
        const int before = ::GetThreadPriority(::GetCurrentThread());
        if (before == THREAD_PRIORITY_ERROR_RETURN ||
            !::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL))
            return false;
        raised.levelBefore = before;
        raised.timeCritical = true;
        return true;
    }

    bool JoinAudioTask() {
        if (raised.audioTask != nullptr)
            return true;
        if (join_ == nullptr)
            return false;
        DWORD taskIndex = 0;
        raised.audioTask = join_(L"Pro Audio", &taskIndex);
        return raised.audioTask != nullptr;
    }

    bool AskNormal() {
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

    AvSetMmThreadCharacteristicsFn join_ = nullptr;
    AvRevertMmThreadCharacteristicsFn leave_ = nullptr;
};

} // namespace

ThreadScheduler& SystemScheduler() {
    static WindowsThreadScheduler scheduler;
    return scheduler;
}

} // namespace tambrix
