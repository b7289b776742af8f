#pragma once

#include "audio/SoundService.h"

namespace tambrix {

// What tests and benchmarks look at inside the sound service; the program itself never uses it.
class SoundServiceProbe {
public:
    explicit SoundServiceProbe(SoundService& service) : service_(service) {}

    // Waits for the attempt under way (Open starts one) and takes its device over, as the timer
    // would once it has ended. True when there is a device now.
    bool AwaitDevice() {
        service_.keeper_.AwaitAttempt();
        return HasDevice();
    }

    bool HasDevice() { return MixerInUse() != nullptr; }
    // The device's mixer, e.g. for a test that renders it as the audio thread would.
    Mixer* MixerInUse() { return service_.keeper_.InUse(); }
    DeviceKeeper::State State() const { return service_.keeper_.CurrentState(); }
    bool Resting() const { return State() == DeviceKeeper::State::Resting; }
    int Rate() const { return service_.keeper_.Rate(); }
    int Channels() const { return service_.keeper_.Channels(); }
    int BufferFrames() const { return service_.keeper_.BufferFrames(); }
    Mixer::Stats Stats() const { return service_.keeper_.Stats(); }
    ThreadPriority AudioPriority() const { return service_.keeper_.AudioPriority(); }
    void SetExactPlacement(bool exact) { service_.keeper_.SetExactPlacement(exact); }

    // The sounds as they are played: in the device's format.
    const MixerSound& SoundForFile(const std::string& path) {
        const MixerSound& sound = service_.library_.ForFile(path);
        service_.FreeRetired();
        return sound;
    }
    const MixerSound* SoundForImage(const std::uint8_t* image) {
        return service_.library_.ForImage(image);
    }
    const MixerSound& Fallback() const { return service_.library_.Fallback(); }
    const MixerSound& BeepSound() const { return service_.library_.Beep(); }
    const SoundCache& Cache() const { return service_.library_.Cache(); }
    // Sounds that left the cache and wait until the mixer no longer reads them.
    std::size_t RetiredCount() const { return service_.library_.RetiredCount(); }

private:
    SoundService& service_;
};

} // namespace tambrix
