#pragma once

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "platform/core/Clock.h"
#include "platform/core/priority/ThreadPriority.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace tambrix {

class BeatLog;

// What the device is asked for, and how it is kept.
struct DeviceOptions : OutputRequest {
    bool exactPlacement = true;
    double reopenSeconds = 1.0; // between two attempts to open a lost or missing device
    // Nothing asked for and no user about for this long: the device rests (is closed) until it
    // is woken. An open stream wakes its audio thread many times a second, silent or not.
    // Zero or less: it never rests.
    double restSeconds = 30.0;
};

// The output device in use, and opening one on a thread of its own: at start-up, so that the
// window is built meanwhile, and again whenever the device was lost or missing. The window's
// thread calls every member; it makes no SDL audio call while an opening runs, and it never waits
// for one (but in AwaitOpening). A device starts running on the opening thread as soon as it is
// open, so its frame clock learns the stream before the window's thread takes it over.
class OutputDevice {
public:
    // `clock` must outlive the device and be readable from the audio thread. With `log`, the
    // sound path is recorded (BeatLog) and written as the device closes.
    OutputDevice(Clock& clock, const DeviceOptions& options, std::unique_ptr<BeatLog> log);
    ~OutputDevice();

    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // Starts opening the default device; returns at once.
    void StartOpening();
    // Notices a device that was lost, or an opening that ended, and starts an attempt when one
    // is due. True when a device opened and was taken over now (it may have another format).
    bool Maintain();
    // Takes over the device of an opening that has ended; true when there was one. Never waits.
    bool TakeOverOpened();
    // Waits for an opening under way to end; true when its device was taken over.
    bool AwaitOpening();

    // Closes the device in use on a thread of its own and opens none until Wake. Nothing that
    // was asked for may be left to play (the mixer is Quiet).
    void Rest();
    // Ends a rest: a device opens again on a thread of its own. Cheap when not resting.
    void Wake();
    bool Resting() const { return resting_; }
    // Whether a device is opening because of Wake (and has not been taken over yet).
    bool Waking() const { return waking_; }

    // The mixer of the device in use; null without one.
    Mixer* InUse() { return output_ ? output_->mixer.get() : nullptr; }
    // Whether a lost device is being closed (its mixer may still read sounds) or one opened.
    bool Opening() const { return opening_ != nullptr; }

    // Hands a request to the device in use; nothing without one.
    void Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode);

    // The device in use, or the last one.
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int BufferFrames() const { return bufferFrames_; }
    // Counter units from a callback's data to the speaker; 0 without a device.
    std::int64_t Latency() const { return output_ ? output_->latency : 0; }

    void SetExactPlacement(bool exact);
    // Notes in the beat log (when there is one) the priority that a granted poll raise gives.
    void NotePollPriority(const ThreadPriority& priority);
    void NotePollStretch(const std::string& summary);
    Mixer::Stats Stats() const;
    // What the audio thread got on its first callback; Normal before that (or without a device).
    ThreadPriority AudioPriority() const;

private:
    // One attempt: a lost device closed and, when `open`, a new one opened and started.
    struct Attempt {
        std::thread thread;
        std::atomic<bool> done{false};
        bool open = false;
        std::unique_ptr<AudioOutput> lost;
        Mixer::Stats lostCounts; // what the lost device's mixer counted
        std::unique_ptr<AudioOutput> opened;
        std::int64_t startedAt = 0; // counter reading as the opened device started
    };

    void Start(std::unique_ptr<AudioOutput> lost, bool open);
    void Run(Attempt& attempt);
    void RunOnSdlThread(Attempt& attempt);
    bool Finish();

    Clock& clock_;
    DeviceOptions options_;
    std::unique_ptr<BeatLog> log_;
    // Used by the opening thread while an attempt runs, else by the window's thread.
    AudioSystem audio_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Attempt> opening_;
    std::int64_t lastAttempt_ = 0; // counter reading as the last attempt to open ended
    std::int64_t startedAt_ = 0;   // counter reading as the device in use started
    Mixer::Stats earlierCounts_;   // what the devices before the one in use counted
    bool resting_ = false;
    bool waking_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
};

} // namespace tambrix
