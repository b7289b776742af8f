#pragma once

#include "audio/DeviceOpener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tambrix::test {

// The device keeper's opener without a sound server: a device is a mixer that nobody renders
// until the test does (as the audio thread would), in 48 kHz mono at 512 frames a buffer, the
// counter at 1 GHz, with a latency longer than the embedded click, so that two clicks that both
// sound at their readings within one latency do not cut each other. Every call is recorded by name
// ("open", "start", "close", "shutdown"). Opening and closing can be held up (Hold) until the test
// lets them go on (Release), as a slow or frozen sound server would.
class FakeOpener final : public DeviceOpener, public std::enable_shared_from_this<FakeOpener> {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBufferFrames = 512;
    static constexpr std::int64_t kFrequency = 1'000'000'000;
    static constexpr std::int64_t kLatency = 100'000'000; // the mixer's: 100 ms, 4800 frames

    void Run(const std::function<void()>& job) override { job(); }
    std::unique_ptr<OpenedDevice> Open(Clock& clock, const OutputRequest& request) override;
    void Start(OpenedDevice& output) override;
    Mixer::Stats Close(std::unique_ptr<OpenedDevice> output) override;
    void Shutdown() override;
    bool Lost(const OpenedDevice& output) override;

    // Whether an opening gives a device.
    void SetOpens(bool opens) { opens_ = opens; }
    // Whether the device in use is reported lost.
    void SetLost(bool lost) { lost_ = lost; }
    // Openings and closings from now on wait until Release.
    void Hold();
    void Release();

    // The opener to hand the keeper, once. While the keeper lives, the holders of this handle
    // beyond the keeper are the attempts' threads under way: each holds its opener until it has
    // ended (DeviceAttempt).
    std::shared_ptr<DeviceOpener> Handle();
    // Waits, while the keeper lives, until each attempt's thread has ended or is held up (Hold):
    // the keeper's threads have done what they can without the test. False after `timeout`, which
    // only a hung thread takes.
    bool AwaitThreadsSettled(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Waits until `call` has been made (since the calls were last taken).
    void AwaitCall(const std::string& call);
    // The calls so far, and forgets them.
    std::vector<std::string> TakeCalls();

private:
    void Note(const std::string& call);
    void PassGate();

    std::atomic<bool> opens_{true};
    std::atomic<bool> lost_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    int atGate_ = 0; // threads that wait for Release
    std::weak_ptr<DeviceOpener> handle_;
    std::vector<std::string> calls_;
};

} // namespace tambrix::test
