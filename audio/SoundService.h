#pragma once

#include "audio/OutputDevice.h"
#include "audio/SoundLibrary.h"
#include "platform/core/BeatSound.h"
#include "platform/core/Clock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tambrix {

// What the device is asked for, how it is kept, and how many decoded sounds are kept.
struct SoundServiceOptions : DeviceOptions {
    std::size_t cacheBytes = 96u << 20;
};

// The program's sound output on SDL2: the production BeatSound, on the window's thread.
//
// It ties the output device (OutputDevice: opened and reopened on a thread of its own) to the
// sounds in the device's format (SoundLibrary). A beat looks up its sound and hands a request
// with the beat's counter reading to the audio callback, which starts the sound at that reading
// plus a fixed latency, at the exact frame. For the embedded click and the beep that is a lookup;
// for a file it is a stat of the file, and a decode when the file is new or changed since it was
// decoded (Preload decodes the restored sound ahead of its first beat).
//
// A file or image sound replaces the one still playing (with a 1 ms fade); the beep plays
// alongside. A path where no playable WAV is found gives the fallback sound. Without an audio
// device (or once it is gone) every call still returns at once and nothing sounds, until
// MaintainDevice has taken over a device again.
//
// When nothing was asked for, no run is under way and the user has not been about (Wake) for
// `restSeconds`, the device rests: it is closed, so that an idle window costs the processor
// nothing. Wake (any input to the window) opens it again, and its frame clock learns the stream
// while the user reaches for a button. A beat that comes while the device is still opening plays
// as soon as it has been taken over, if that is within kLongestWakeSeconds.
class SoundService final : public BeatSound {
public:
    // Starts opening the device and returns at once: the window is built meanwhile. Never fails:
    // without a device the service is silent. `clock` must outlive the service and be readable
    // from the audio thread.
    static std::unique_ptr<SoundService> Open(Clock& clock,
                                              const SoundServiceOptions& options = {});

    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    void Beep(std::int64_t beatReading) override;
    void PlayImage(const std::uint8_t* image, std::int64_t beatReading) override;
    void PlayFile(const std::string& path, std::int64_t beatReading) override;

    // Decodes a file ahead of its first beat (e.g. the sound restored at start-up); before a
    // device has come, as soon as it has.
    void Preload(const std::string& path) override;
    void HoldReady() override;
    void ReleaseReady() override;

    // The user is about (input to the window): a resting device opens again. Cheap otherwise.
    void Wake();
    static constexpr double kLongestWakeSeconds = 1.0;

    // Lets the sounds already asked for play out before the program ends: returns once the mixer
    // has given back the last of them and the output's latency has passed since. At once when
    // nothing is left to hear or there is no device; never longer than kLongestDrainSeconds plus
    // that latency, nor once the device stops asking for data.
    void Drain();
    static constexpr double kLongestDrainSeconds = 2.0;

    // Keeps the output going; call it on the window's thread, e.g. from a timer. It takes over a
    // device that opened (its frame clock has learnt since it started), notices a device that was
    // lost (SDL reports it removed or stopped) or never opened, and has the default device opened
    // again on a thread of its own, at most once every `reopenSeconds`: it never waits for the
    // device. It also frees the sounds that left the cache once the mixer no longer reads them.
    void MaintainDevice();

    // Notes in the beat log (when there is one) the priority that a granted poll raise gives.
    void NotePollPriority(const ThreadPriority& priority);
    // Notes in the beat log what the poll learnt of its sleeps' lateness.
    void NotePollStretch(const std::string& summary);

private:
    friend class SoundServiceProbe;

    SoundService(Clock& clock, const SoundServiceOptions& options);
    // A device was taken over: the sounds are prepared for its format.
    void TakeOver();
    // A beat wakes a resting device and takes over one that has opened meanwhile, so that it
    // sounds there; true when there is a device to sound on.
    bool Ready();
    // A beat that found no device: while one is waking, it is kept (`replay`, given the counter
    // reading then) to be played once that device has been taken over.
    void WaitForDevice(std::function<void(std::int64_t)> replay);
    void TakeOverOpened();
    void FreeRetired();
    void RestWhenIdle();
    void PlayWaiting();

    Clock& clock_;
    SoundLibrary library_;
    OutputDevice device_;
    std::int64_t restAfter_;  // counter units of idleness before the device rests; 0: never
    std::int64_t lastActive_; // counter reading of the latest beat or input
    int readyHolds_ = 0;
    // A beat that came while the device was resting or opening, and its reading.
    std::function<void(std::int64_t)> waiting_;
    std::int64_t waitingSince_ = 0;
};

} // namespace tambrix
