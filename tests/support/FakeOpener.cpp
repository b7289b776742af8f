#include "tests/support/FakeOpener.h"

#include <algorithm>

namespace tambrix::test {

void FakeOpener::Note(const std::string& call) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    changed_.notify_all();
}

void FakeOpener::PassGate() {
    std::unique_lock lock(mutex_);
    ++atGate_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
    --atGate_;
}

std::shared_ptr<DeviceOpener> FakeOpener::Handle() {
    // A count of its own, apart from the test's pointers to the opener; it keeps the opener alive
    // for a thread that the end abandoned, and lets go of it once no one holds the handle.
    std::shared_ptr<DeviceOpener> handle(
        this, [self = shared_from_this()](DeviceOpener*) mutable { self.reset(); });
    handle_ = handle;
    return handle;
}

bool FakeOpener::AwaitThreadsSettled(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    const auto settled = [&] { return handle_.use_count() - 1 == (held_ ? atGate_ : 0); };
    // A thread that ends tells no one: look again every millisecond.
    while (!settled()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

void FakeOpener::AwaitCall(const std::string& call) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [&] { return std::find(calls_.begin(), calls_.end(), call) != calls_.end(); });
}

std::unique_ptr<OpenedDevice> FakeOpener::Open(Clock& /*clock*/, const OutputRequest& /*request*/) {
    Note("open");
    PassGate();
    if (!opens_)
        return nullptr;
    auto output = std::make_unique<OpenedDevice>();
    output->rate = kRate;
    output->channels = 1;
    output->bufferFrames = kBufferFrames;
    Mixer::Config config;
    config.rate = kRate;
    config.channels = 1;
    config.nominalFrames = kBufferFrames;
    config.counterFrequency = kFrequency;
    config.latency = kLatency;
    output->mixer = std::make_unique<Mixer>(config);
    return output;
}

void FakeOpener::Start(OpenedDevice& /*output*/) {
    Note("start");
}

Mixer::Stats FakeOpener::Close(std::unique_ptr<OpenedDevice> output) {
    Note("close");
    PassGate();
    return output->mixer->GetStats();
}

void FakeOpener::Shutdown() {
    Note("shutdown");
}

bool FakeOpener::Lost(const OpenedDevice& /*output*/) {
    return lost_;
}

void FakeOpener::Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void FakeOpener::Release() {
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

std::vector<std::string> FakeOpener::TakeCalls() {
    const std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
}

} // namespace tambrix::test
