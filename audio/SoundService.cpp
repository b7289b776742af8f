#include "audio/SoundService.h"

#include "audio/BeatLog.h"

#include <chrono>
#include <thread>

namespace tambrix {

SoundService::SoundService(Clock& clock, const SoundServiceOptions& options)
    : clock_(clock), library_(options.cacheBytes),
      device_(clock, options, BeatLog::FromEnvironment()) {}

std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options) {
    std::unique_ptr<SoundService> service(new SoundService(clock, options));
    service->device_.StartOpening();
    return service;
}

void SoundService::TakeOver() {
    library_.SetFormat(device_.Rate(), device_.Channels());
    FreeRetired();
}

void SoundService::TakeOverOpened() {
    if (device_.TakeOverOpened())
        TakeOver();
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
    TakeOverOpened();
    device_.Submit(&library_.Beep(), beatReading, Mixer::Mode::Overlay);
}

void SoundService::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    TakeOverOpened();
    // A null image plays nothing and stops the sound still playing.
    if (device_.InUse())
        device_.Submit(library_.ForImage(image), beatReading, Mixer::Mode::Replace);
}

void SoundService::PlayFile(const std::string& path, std::int64_t beatReading) {
    TakeOverOpened();
    if (!device_.InUse())
        return;
    library_.KeepCurrent(path);
    device_.Submit(&library_.ForFile(path), beatReading, Mixer::Mode::Replace);
    FreeRetired();
}

void SoundService::Preload(const std::string& path) {
    library_.KeepRestored(path);
    if (device_.InUse())
        library_.ForFile(path);
}

void SoundService::NotePollPriority(const std::string& description) {
    device_.NotePollPriority(description);
}

} // namespace tambrix
