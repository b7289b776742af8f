#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace tambrix {

// What the desktop's RealtimeKit lends an ordinary user's thread: real time (SCHED_RR) asked for
// over the system bus. Tests use a fake, so that the mapping above it (LinuxThreadScheduler) can
// be tried for every answer.
class RealTimeLender {
public:
    virtual ~RealTimeLender() = default;
    // Makes the calling thread real time at `priority` (or the most the lender allows where that
    // is less) for as long as it does not give it back. False where nothing lends it: no system
    // bus, no RealtimeKit, a refusal, or too many asks of late (the lender's own rate limit).
    virtual bool LendToThisThread(int priority) = 0;
    // The same for another thread of this process, by its kernel id (gettid); the priority it got.
    virtual std::optional<int> LendToThread(pid_t thread, int priority) = 0;
};

// RealtimeKit on the system bus, through libdbus loaded at run time (no libdbus, no lending).
// Before it asks, it sets RLIMIT_RTTIME, which RealtimeKit requires of its clients, as SDL does for
// its audio thread: the hard limit at RealtimeKit's RTTimeUSecMax, the soft one at half of it. It
// asks at most kAsksPerWindow times within kRateWindow, below RealtimeKit's own limit per user, so
// that the audio thread's own asks (SDL's, at every device opened) are still granted. Asks for
// other threads have a window of their own, so that a device opened again and again cannot take
// the window's thread's asks. Any thread may ask; one ask at a time reaches the daemon.
class RealtimeKit final : public RealTimeLender {
public:
    static constexpr int kAsksPerWindow = 3;
    static constexpr std::chrono::seconds kRateWindow{20};

    bool LendToThisThread(int priority) override;
    std::optional<int> LendToThread(pid_t thread, int priority) override;

private:
    struct RateWindow {
        std::chrono::steady_clock::time_point asks[kAsksPerWindow]{};
        int asked = 0;
        bool Allows();
    };
    // With the lock held: asks RealtimeKit for `thread` (of this process) at `priority`, within
    // `rate`; the priority granted.
    std::optional<int> Lend(pid_t thread, int priority, RateWindow& rate);

    std::mutex mutex_;
    RateWindow ownAsks_, otherThreads_;
    // The daemon's limits, fixed for its life: read at the first ask that reaches it, and the
    // process's real-time budget set from them once.
    std::int64_t most_ = 0;
    bool budgetSet_ = false;
};

// The one RealtimeKit client of the process.
RealTimeLender& SystemRealtimeKit();

} // namespace tambrix
