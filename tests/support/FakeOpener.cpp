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
    changed_.wait(lock, [this] { return !held_; });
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
