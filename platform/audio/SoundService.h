#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioThreadPriority.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/BeatSound.h"
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tambrix {

struct PcmSound;
class BeatLog;

// What the device is asked for, and how the service keeps it and its sounds.
struct SoundServiceOptions : OutputRequest {
    bool exactPlacement = true;
    double reopenSeconds = 1.0;         // between two attempts to open a lost device again
    std::size_t cacheBytes = 96u << 20; // decoded sound files kept, at most
};

// The program's sound output on SDL2: the production BeatSound.
//
// Opened once at start-up, well before any beat: the device runs from then on, so its frame
// clock has learnt the stream when the first beat comes. The audio thread raises its own
// priority on its first callback (AudioThreadPriority). With TAMBRIX_BEAT_LOG set, the sound
// path is recorded for the timing benchmarks (BeatLog). Sounds are decoded to the device's
// format and kept in a cache bounded by bytes; a beat only hands a pointer and its counter
// reading to the audio callback, which starts the sound at that reading plus a fixed latency, at
// the exact frame.
//
// A file or image sound replaces the one still playing (with a 1 ms fade); the beep plays
// alongside. A path where no playable WAV is found gives the fallback sound. Without an audio
// device (or once it is gone) every call still returns at once and nothing sounds, until
// MaintainDevice has opened a device again.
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

    // Keeps the output going; call it on the window's thread, e.g. from a timer. It notices a
    // device that was lost (SDL reports it removed or stopped) or never opened, and opens the
    // default device again on a thread of its own, one attempt at a time and at most one every
    // `reopenSeconds`, so it never waits for the device. A device that opened takes over here
    // with a frame clock that learns anew; when its format differs, the sounds are prepared
    // again. It also frees the sounds that left the cache once the mixer no longer reads them.
    void MaintainDevice();

    bool HasDevice() const { return output_ != nullptr; }
    // The format of the device in use, or of the last one.
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int BufferFrames() const { return bufferFrames_; }

    // The sounds as they are played: in the device's format.
    const MixerSound& SoundForFile(const std::string& path);
    const MixerSound* SoundForImage(const std::uint8_t* image);
    const MixerSound& Fallback() const { return fallback_; }
    const MixerSound& BeepSound() const { return beep_; }
    const SoundCache& Cache() const { return cache_; }
    // Sounds that left the cache and wait until the mixer no longer reads them.
    std::size_t RetiredCount() const { return retired_.size(); }

    void SetExactPlacement(bool exact);
    Mixer::Stats Stats() const;
    // What the audio thread got on its first callback; Normal before that (or without a device).
    ThreadPriority AudioPriority() const;
    // Notes in the beat log (when there is one) the priority of the poll's last stretch.
    void NotePollPriority(const std::string& description);

private:
    // A lost device closed and a new one opened on a thread of its own.
    struct Reopening {
        std::thread thread;
        std::atomic<bool> done{false};
        bool open = false; // whether to try a device, or only to close the lost one
        std::unique_ptr<AudioOutput> lost;
        std::unique_ptr<AudioOutput> opened;
    };
    struct Retired {
        std::unique_ptr<MixerSound> sound;
        std::uint64_t mark = 0;
    };

    SoundService(Clock& clock, const SoundServiceOptions& options);
    void Reopen(Reopening& job);
    void StartReopening(std::unique_ptr<AudioOutput> lost, bool open);
    void FinishReopening();
    void Install(std::unique_ptr<AudioOutput> output);
    void PrepareSoundsAnew();
    void RetireEvicted();
    void ReleaseRetired();
    MixerSound Prepare(const PcmSound& sound) const;
    void Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode);

    Clock& clock_;
    SoundServiceOptions options_;
    // Used by the reopening thread while it runs, else by the window's thread.
    AudioSystem audio_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Reopening> reopening_;
    std::int64_t lastAttempt_ = 0; // counter reading of the last attempt to open a device
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
    std::unique_ptr<BeatLog> log_; // null unless TAMBRIX_BEAT_LOG is set
    std::int64_t openedAt_ = 0;    // counter reading as the device in use started
    MixerSound fallback_;
    MixerSound beep_;
    SoundCache cache_;
    std::vector<Retired> retired_;
    // Images are the program's own (the embedded click): few, small and kept.
    std::unordered_map<const std::uint8_t*, std::unique_ptr<MixerSound>> images_;
};

} // namespace tambrix
