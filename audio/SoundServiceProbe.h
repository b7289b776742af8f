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
        service_.device.AwaitAttempt();
        return HasDevice();
    }

    bool HasDevice() { return MixerInUse() != nullptr; }
    // The device's mixer, e.g. for a test that renders it as the audio thread would.
    Mixer* MixerInUse() { return service_.device.InUse(); }
    DeviceKeeper::State State() const { return service_.device.CurrentState(); }
    bool Resting() const { return State() == DeviceKeeper::State::Resting; }
    int Rate() const { return service_.device.Rate(); }
    int Channels() const { return service_.device.Channels(); }
    int BufferFrames() const { return service_.device.BufferFrames(); }
    Mixer::Stats Stats() const { return service_.device.Stats(); }
    ThreadPriority AudioPriority() const { return service_.device.AudioPriority(); }
    void SetExactPlacement(bool exact) { service_.device.SetExactPlacement(exact); }

    // The sounds as they are played: in the device's format.
    const MixerSound& SoundForFile(const std::string& path) {
        const MixerSound& sound = Library().ForFile(path);
        service_.player.FreeRetired();
        return sound;
    }
    const MixerSound* SoundForImage(const std::uint8_t* image) { return Library().ForImage(image); }
    const MixerSound& Fallback() const { return Library().Fallback(); }
    const MixerSound& BeepSound() const { return Library().Beep(); }
    const SoundCache& Cache() const { return Library().Cache(); }
    // Sounds that left the cache and wait until the mixer no longer reads them.
    std::size_t RetiredCount() const { return Library().RetiredCount(); }

private:
    SoundLibrary& Library() const { return service_.player.library_; }

    SoundService& service_;
};

} // namespace tambrix
