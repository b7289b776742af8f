#include "audio/SoundService.h"

#include "audio/BeatLog.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace tambrix {

SoundService::SoundService(Clock& clock, const SoundServiceOptions& options)
    : clock_(clock), library_(options.cacheBytes),
      device_(clock, options, BeatLog::FromEnvironment()),
      restAfter_(options.restSeconds > 0
                     ? std::int64_t(options.restSeconds * double(clock.CounterFrequency()))
                     : 0),
      lastActive_(clock.Counter()) {}

std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options) {
    std::unique_ptr<SoundService> service(new SoundService(clock, options));
    service->device_.StartOpening();
    return service;
}

void SoundService::TakeOver() {
    library_.SetFormat(device_.Rate(), device_.Channels());
    FreeRetired();
    PlayWaiting();
}

void SoundService::TakeOverOpened() {
    if (device_.TakeOverOpened())
        TakeOver();
}

bool SoundService::Ready() {
    Wake();
    TakeOverOpened();
    return device_.InUse() != nullptr;
}

void SoundService::WaitForDevice(std::function<void(std::int64_t)> replay) {
    if (!device_.Waking())
        return; // no device: nothing sounds, now or later
    waiting_ = std::move(replay);
    waitingSince_ = clock_.Counter();
}

// The beat that waited for the device sounds now, unless it is too old to belong to anything
// the user still expects to hear.
void SoundService::PlayWaiting() {
    auto replay = std::exchange(waiting_, nullptr);
    const double waited =
        double(clock_.Counter() - waitingSince_) / double(clock_.CounterFrequency());
    if (replay && waited <= kLongestWakeSeconds)
        replay(clock_.Counter());
}

void SoundService::Wake() {
    lastActive_ = clock_.Counter();
    device_.Wake();
}

void SoundService::HoldReady() {
    ++readyHolds_;
    Wake();
}

void SoundService::ReleaseReady() {
    --readyHolds_;
    lastActive_ = clock_.Counter();
}

void SoundService::RestWhenIdle() {
    Mixer* mixer = device_.InUse();
    std::int64_t quietSince = 0;
    if (restAfter_ <= 0 || readyHolds_ > 0 || mixer == nullptr || !mixer->Quiet(quietSince))
        return;
    if (clock_.Counter() - std::max(lastActive_, quietSince) >= restAfter_)
        device_.Rest();
}

void SoundService::FreeRetired() {
    if (!device_.Opening()) // a lost device may still read them until it is closed
        library_.FreeRetired(device_.InUse());
}

void SoundService::MaintainDevice() {
    if (device_.Maintain())
        TakeOver();
    else
        FreeRetired();
    RestWhenIdle();
}

void SoundService::Drain() {
    Mixer* mixer = device_.InUse();
    if (mixer == nullptr)
        return;
    const double frequency = double(clock_.CounterFrequency());
    const auto counterAfter = [&](double seconds) {
        return clock_.Counter() + std::int64_t(seconds * frequency);
    };
    constexpr double kStalledSeconds = 0.25; // no callback for this long: nothing will play
    constexpr auto kPoll = std::chrono::milliseconds(2);
    const std::int64_t giveUp = counterAfter(kLongestDrainSeconds);
    auto callbacks = mixer->GetStats().callbacks;
    std::int64_t stalledAt = counterAfter(kStalledSeconds);
    std::int64_t quietSince = 0;
    while (!mixer->Quiet(quietSince)) {
        const std::int64_t now = clock_.Counter();
        if (const auto seen = mixer->GetStats().callbacks; seen != callbacks) {
            callbacks = seen;
            stalledAt = counterAfter(kStalledSeconds);
        }
        if (now >= giveUp || now >= stalledAt)
            return;
        std::this_thread::sleep_for(kPoll);
    }
    // The last frames are on their way to the speaker.
    const std::int64_t left = quietSince + device_.Latency() - clock_.Counter();
    if (left > 0)
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::int64_t(double(left) * 1e9 / frequency)));
}

void SoundService::Beep(std::int64_t beatReading) {
    if (Ready())
        device_.Submit(&library_.Beep(), beatReading, Mixer::Mode::Overlay);
    else
        WaitForDevice([this](std::int64_t now) { Beep(now); });
}

void SoundService::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    // A null image plays nothing and stops the sound still playing.
    if (Ready())
        device_.Submit(library_.ForImage(image), beatReading, Mixer::Mode::Replace);
    else
        WaitForDevice([this, image](std::int64_t now) { PlayImage(image, now); });
}

void SoundService::PlayFile(const std::string& path, std::int64_t beatReading) {
    if (!Ready()) {
        WaitForDevice([this, path](std::int64_t now) { PlayFile(path, now); });
        return;
    }
    library_.KeepCurrent(path);
    device_.Submit(&library_.ForFile(path), beatReading, Mixer::Mode::Replace);
    FreeRetired();
}

void SoundService::Preload(const std::string& path) {
    library_.KeepRestored(path);
    if (device_.InUse())
        library_.ForFile(path);
}

void SoundService::NotePollPriority(const ThreadPriority& priority) {
    device_.NotePollPriority(priority);
}

void SoundService::NotePollStretch(const std::string& summary) {
    device_.NotePollStretch(summary);
}

} // namespace tambrix
