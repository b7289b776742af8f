#pragma once

#include "audio/BeatLog.h"
#include "audio/DeviceOpener.h"
#include "audio/Mixer.h"
#include "audio/OpenedDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tambrix {

// One step of the device's life on a thread of its own, so that the window's thread never waits
// for the sound server: a device is closed (lost, resting, or at the end) and, where asked, the
// default device is opened and started. The window's thread makes it, looks whether it is Done,
// and Finishes it; in between the thread owns everything in the job (docs/threads.md).
class DeviceAttempt {
public:
    struct Job {
        std::unique_ptr<DeviceAttempt> after; // ended first, its opened device closed (the end)
        std::unique_ptr<OpenedDevice> close;  // closed first
        bool open = false;
        bool shutdown = false; // the audio system ends last (the end)

        // What an opened device is set up with before it starts.
        Clock* clock = nullptr;
        OutputRequest request;
        bool exactPlacement = true;
        std::shared_ptr<BeatLog> log;
        // At the end: the log is written once every device has closed, with these counts added.
        std::string logHeader;
        Mixer::Stats earlierCounts;
        // Called on the attempt's thread once it is Done (may be empty); it must be safe to call
        // from any thread, also after the keeper is gone.
        std::function<void()> ended;
    };

    struct Result {
        std::unique_ptr<OpenedDevice> opened; // null when none opened (or none was asked for)
        Mixer::Stats closedCounts;            // what the closed devices' mixers counted
    };

    // Starts the thread.
    DeviceAttempt(std::shared_ptr<DeviceOpener> opener, Job job);
    // Waits for the thread, unless it was abandoned.
    ~DeviceAttempt();

    DeviceAttempt(const DeviceAttempt&) = delete;
    DeviceAttempt& operator=(const DeviceAttempt&) = delete;

    bool Opens() const { return opens_; }
    // Whether a device is being closed: its mixer may still read sounds.
    bool Closes() const { return closes_; }
    bool Done() const { return shared_->done.load(std::memory_order_acquire); }

    // Waits for the thread (at once when Done) and hands over what it did.
    Result Finish();
    // Lets the thread go on alone: the job stays alive until it ends, and the one who abandons it
    // may not wait for it any more. For a sound server that does not answer at the end.
    void Abandon();

private:
    struct Shared {
        Job job;
        Result result;
        std::atomic<bool> done{false};
    };
    static void Run(DeviceOpener& opener, Shared& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool opens_;
    bool closes_;
};

} // namespace tambrix
