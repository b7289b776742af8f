#pragma once

#include "platform/AudioThreadPriority.h"
#include "platform/BeatSound.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace tambrix {

struct PcmSound;
class BeatLog;

struct SoundServiceOptions {
    int rate = 48000;
    int channels = 2;
    int bufferFrames = 512;
    double latencySeconds = 0.040; // from a beat's reading to the start of its sound
    bool exactPlacement = true;
};

// The program's sound output on SDL2: the production BeatSound.
//
// Opened once at start-up, well before any beat: the device runs from then on, so its frame
// clock has learnt the stream when the first beat comes. The audio thread raises its own
// priority on its first callback (AudioThreadPriority). With TAMBRIX_BEAT_LOG set, the sound
// path is recorded for the timing benchmarks (BeatLog). Sounds are decoded once to the device's
// format and kept; a beat only hands a pointer and its counter reading to the audio callback, which
// starts the sound at that reading plus a fixed latency, at the exact frame.
//
// A file or image sound replaces the one still playing (with a 1 ms fade); the beep plays
// alongside. A path where no playable WAV is found gives the fallback sound. Without an audio
// device (or once it is gone) every call still returns at once and nothing sounds.
class SoundService final : public BeatSound {
public:
    // Never fails: without a device the service is silent. `clock` must outlive the service and
    // be readable from the audio thread.
    static std::unique_ptr<SoundService> Open(Clock& clock,
                                              const SoundServiceOptions& options = {});
    ~SoundService() override;

    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    void Beep(std::int64_t beatReading) override;
    void PlayImage(const std::uint8_t* image, std::int64_t beatReading) override;
    void PlayFile(const std::string& path, std::int64_t beatReading) override;

    // Decodes a file ahead of its first beat (e.g. the sound restored at start-up).
    void Preload(const std::string& path) override;

    // Lets the sounds already asked for play out before the program ends: returns once the mixer
    // has rendered the last of them and the output's latency has passed since. At once when
    // nothing is left to hear or there is no device; never longer than kLongestDrain plus that
    // latency, nor once the device stops asking for data.
    void Drain();
    static constexpr std::chrono::milliseconds kLongestDrain{2000};

    bool HasDevice() const { return device_ != 0; }
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int BufferFrames() const { return bufferFrames_; }

    // The sounds as they are played: in the device's format.
    const MixerSound& SoundForFile(const std::string& path);
    const MixerSound* SoundForImage(const std::uint8_t* image);
    const MixerSound& Fallback() const { return fallback_; }
    const MixerSound& BeepSound() const { return beep_; }

    void SetExactPlacement(bool exact);
    Mixer::Stats Stats() const;
    // What the audio thread got on its first callback; Normal before that (or without a device).
    ThreadPriority AudioPriority() const;

private:
    SoundService(Clock& clock);
    bool OpenDevice(const SoundServiceOptions& options);
    MixerSound Prepare(const PcmSound& sound) const;
    static void Callback(void* self, Uint8* stream, int bytes);
    void Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode);

    Clock& clock_;
    SDL_AudioDeviceID device_ = 0;
    std::int64_t outputLatency_ = 0; // counter units from a callback's data to the speaker
    bool audioInitialised_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<BeatLog> log_; // null unless TAMBRIX_BEAT_LOG is set
    std::int64_t openedAt_ = 0;    // counter reading as the device started
    // The audio thread's priority: raised on its first callback, then readable anywhere.
    bool priorityRaised_ = false; // audio thread only
    std::atomic<int> priorityKind_{int(ThreadPriority::Kind::Normal)};
    std::atomic<int> priorityValue_{0};
    MixerSound fallback_;
    MixerSound beep_;
    // Entries are never removed while the device runs: the callback may be playing them.
    std::unordered_map<std::string, std::unique_ptr<MixerSound>> files_;
    std::unordered_map<const std::uint8_t*, std::unique_ptr<MixerSound>> images_;
};

} // namespace tambrix
