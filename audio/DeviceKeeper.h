#pragma once

#include "audio/BeatCue.h"
#include "audio/BeatLog.h"
#include "audio/DeviceAttempt.h"
#include "audio/DeviceOpener.h"
#include "audio/Mixer.h"
#include "audio/OpenedDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/priority/ThreadPriority.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace tambrix {

// Nothing asked for and no user about for this long, and the device rests: an open stream wakes
// its audio thread many times a second, silent or not. The number is kept in a file of its own,
// which the end-to-end scripts and benchmarks read as well.
inline constexpr double kRestSeconds =
#include "audio/rest_seconds.txt"
    ;

// What the device is asked for, and how it is kept.
struct DeviceOptions : OutputRequest {
    bool exactPlacement = true;
    double reopenSeconds = 1.0;        // between two attempts to open a lost or missing device
    double restSeconds = kRestSeconds; // zero or less: the device never rests
};

// The output device's life, in one place: its state, the events that move it, and the attempts
// that open and close devices on threads of their own (DeviceAttempt), so that the window's
// thread never waits for the sound server. Every member is called on the window's thread.
//
//   state       what it means
//   NotStarted  no device, and none tried yet; the first Start, Tick, beat or run opens one
//   Missing     no device, and no attempt; one opens at most every reopenSeconds (Tick)
//   Opening     an attempt opens the default device (after closing the one before, if any);
//               beats that come meanwhile are kept, in order, each with its own reading
//   Open        a device is in use; beats go to its mixer
//   Lost        the device in use was lost and is being closed; no new one is due yet
//   Resting     the idle device was closed (or is being closed); the user, a beat or a run wakes it
//   Closed      the program's end: nothing opens again
//
// The transitions are tabled in docs/threads.md and tested as a table (device_keeper_test). An
// attempt that has ended is finished by the next event, whichever it is; the window's thread is
// woken for one as soon as it ends (TellWhenAttemptsEnd).
class DeviceKeeper {
public:
    enum class State : std::uint8_t { NotStarted, Missing, Opening, Open, Lost, Resting, Closed };

    // The one who plays on the device (the sound player).
    class User {
    public:
        virtual ~User() = default;
        // A device was taken over; its format may differ from the one before, and no other
        // device's mixer holds a sound any more.
        virtual void TookOver() = 0;
        // A beat to sound now on the device in use (Submit): one just asked for, or one kept while
        // the device opened.
        virtual void Play(const BeatCue& beat) = 0;
        // At every Tick: the sounds that no mixer reads any more may be freed.
        virtual void FreeRetired() = 0;
    };

    // At most this many beats are kept while a device opens; later ones are dropped and counted.
    static constexpr std::size_t kKeptRoom = 64;
    // The end: what is asked for plays out for at most this long (PlayOut), and the devices close
    // within this, whatever the sound server does (Close).
    static constexpr double kLongestPlayOutSeconds = 2.0;
    static constexpr double kLongestCloseSeconds = 1.5;

    // `clock` must outlive the keeper and be readable from the audio thread; `user` outlives it.
    // With `log`, the sound path is recorded (BeatLog) and written as the devices close.
    DeviceKeeper(Clock& clock, std::shared_ptr<DeviceOpener> opener, const DeviceOptions& options,
                 std::shared_ptr<BeatLog> log, User& user);
    // Closes, if that has not happened.
    ~DeviceKeeper();

    DeviceKeeper(const DeviceKeeper&) = delete;
    DeviceKeeper& operator=(const DeviceKeeper&) = delete;

    // The events. Start: the first opening. Tick: the window's timer. UserActive: input to the
    // window. BeatWanted: a beat with its reading. RunBegins and RunEnds: a run under way keeps
    // the device, however far apart its beats (they nest). A keeper that was never started opens
    // at its first Tick, or at a beat or a run that comes before it (the beat is kept).
    void Start();
    void Tick();
    void UserActive();
    void BeatWanted(const BeatCue& beat);
    void RunBegins();
    void RunEnds();
    // An attempt's thread told that it ended (through `onAttemptEnded`): it is finished at once,
    // so that the beats kept while a device opened sound without waiting for the next Tick.
    void AttemptEnded();
    // The attempts started from now on call `onAttemptEnded` on their own threads as they end; it
    // must be safe from any thread at any time, and should bring AttemptEnded to the window's
    // thread (CrossThreadWake). The end's close does not call it: the end waits for itself.
    void TellWhenAttemptsEnd(std::function<void()> onAttemptEnded);

    // Lets what was asked for play out: returns once the mixer has given back the last request and
    // the speaker delay has passed since. At once without a device; never longer than
    // kLongestPlayOutSeconds plus that delay, nor once the device stops asking for data. Every
    // wait is a sleep of the clock.
    void PlayOut();
    // The end: the attempt under way ends, the device in use closes, the audio system ends and
    // the beat log is written, on a thread of its own. True when that was done within
    // kLongestCloseSeconds; false when the sound server held it up, and the thread was left to
    // itself: the program must then end without waiting for it (and free nothing it uses).
    bool Close();

    State CurrentState() const { return state_; }
    // Waits for the attempt under way and finishes it as the next event would: for tests and
    // benchmarks (the window never waits).
    void AwaitAttempt();

    // The mixer of the device in use; null without one.
    Mixer* InUse() { return output_ ? output_->mixer.get() : nullptr; }
    // Whether a device is being closed: its mixer may still read sounds.
    bool ClosingADevice() const { return attempt_ && attempt_->Closes(); }
    // Hands a request to the device in use; nothing without one.
    void Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode);

    // The device in use, or the last one.
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int BufferFrames() const { return bufferFrames_; }
    // Counter units from a callback's data to the speaker; 0 without a device.
    std::int64_t SpeakerDelay() const { return output_ ? output_->speakerDelay : 0; }

    void SetExactPlacement(bool exact);
    // What the mixer in use counted, and the beats the keeper dropped.
    Mixer::Stats Stats() const;
    // What the audio thread got on its first callback; Normal before that (or without a device).
    ThreadPriority AudioPriority() const;

private:
    // An attempt that has ended moves the state on, at `event` (for the beat log).
    void FinishAttemptIfDone(const char* event);
    // Waits for the attempt (at once when it has ended) and moves the state on.
    void FinishAttempt(const char* event);
    void ApplyAttemptResult(DeviceAttempt::Result result, bool triedToOpen, const char* event);
    void StartAttempt(std::unique_ptr<OpenedDevice> close, bool open);
    // The user, a beat or a run is about: a resting device wakes.
    void Wake();
    bool AttemptDue();
    bool IdleLongEnough();
    double Seconds(std::int64_t counts) const;

    Clock& clock_;
    std::int64_t frequency_; // of the clock's counter
    std::shared_ptr<DeviceOpener> opener_;
    User& user_;
    std::shared_ptr<BeatLog> log_;
    OutputRequest request_;
    bool exactPlacement_;
    double reopenSeconds_;
    double restSeconds_;
    std::function<void()> onAttemptEnded_;

    State state_ = State::NotStarted;
    std::unique_ptr<OpenedDevice> output_;
    std::unique_ptr<DeviceAttempt> attempt_;
    std::deque<BeatCue> kept_;
    bool handingOverKept_ = false; // the beats Submit hands on were kept: deferred, never left out
    int runs_ = 0;                 // under way; they nest
    std::int64_t lastActive_;      // counter reading of the latest beat, input or run's end
    std::int64_t lastAttempt_ = 0; // counter reading as the last attempt to open ended
    bool closeFinished_ = false;

    Mixer::Stats earlierCounts_; // what the devices before the one in use counted
    std::uint64_t droppedBeats_ = 0;
    std::int64_t startedAt_ = 0; // counter reading as the device in use started
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
};

} // namespace tambrix
