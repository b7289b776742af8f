#pragma once

#include "audio/DeviceKeeper.h"
#include "audio/SoundLibrary.h"
#include "platform/core/BeatSound.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tambrix {

// The production BeatSound: the beats' sounds on the keeper's device, in its format. Every member
// runs on the window's thread.
//
// A beat looks up its sound and hands a request with the beat's counter reading to the audio
// callback, which starts the sound at that reading plus a fixed latency, at the exact frame. For
// the embedded click and the beep that is a lookup; for a file it is a stat of the file, and a
// decode when the file is new or changed since it was decoded (Preload decodes the restored sound
// ahead of its first beat).
//
// A file or image sound replaces the one still playing, with a short fade so that the cut does
// not crack; the beep plays alongside. A path where no playable WAV is found gives the fallback
// sound. Without an audio device every call still returns at once and nothing sounds; a beat that
// comes while a device opens is kept by the keeper and sounds once the device is there.
class SoundPlayer final : public BeatSound, public DeviceKeeper::User {
public:
    // `device` outlives the player's calls; it need not be made yet.
    SoundPlayer(DeviceKeeper& device, std::size_t cacheBytes)
        : device_(device), library_(cacheBytes) {}

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void Beep(std::int64_t beatReading) override;
    void PlayImage(const std::uint8_t* image, std::int64_t beatReading) override;
    void PlayFile(const std::string& path, std::int64_t beatReading) override;
    // Before a device has come, the file is decoded as soon as it has.
    void Preload(const std::string& path) override;
    void RunBegins() override { device_.RunBegins(); }
    void RunEnds() override { device_.RunEnds(); }

    void TookOver() override;
    void Play(const BeatCue& beat) override;
    // Frees the sounds that the device in use no longer holds, unless a device is being closed,
    // whose mixer may still read them.
    void FreeRetired() override;

private:
    friend class SoundServiceProbe;

    DeviceKeeper& device_;
    SoundLibrary library_;
};

} // namespace tambrix
