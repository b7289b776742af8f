#pragma once

#include "audio/FrameClock.h"
#include "audio/OutputDefaults.h"
#include "audio/SpscRing.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tambrix {

// A sound ready for output: interleaved float frames in the device's rate and channel count.
// It must stay alive and unchanged while the mixer may play it.
struct MixerSound {
    int channels = 0;
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// Places sounds into the output stream at the frame their counter reading asks for.
//
// The render function runs in the audio callback and is given the counter reading taken as the
// callback was entered. A frame clock (FrameClock) learns from those entry times which frame is
// heard at which counter reading; a request with reading r starts at the frame of r + latency.
//
// Requests are taken only once the stream flows (its start-up burst is over): until then no frame
// can be tied to a reading. A request whose frame came before the stream flowed (it was asked for
// while the device opened, or while a new stream filled its buffer and stalled) is deferred: it
// starts at the first frame still to render, and the requests after it keep their distance from
// it, so a run goes on at its own spacing, never with two sounds stacked. So is a request that
// was kept while the device opened, whose frame went by before it could be handed over. Any other
// request whose frame went by while the stream flowed (the audio thread was held up) is left out
// and counted: it is never played late.
//
// A sound started by a Replace request cuts the Replace sound still playing, which fades out
// over `fadeFrames`; Overlay sounds (the beep) play alongside. Render neither allocates nor
// locks.
//
// Two threads, two rings (docs/threads.md). The producer (the window's thread) hands each request
// with its sound through the request ring; when the audio thread is done with a request (played
// to its end, cut and faded out, left out or dropped) it hands the sound back through the return
// ring. The producer counts what it sent and what came back, so it alone knows which sounds the
// mixer may still read and whether everything asked for has been played.
class Mixer {
public:
    enum class Mode : std::uint8_t { Replace, Overlay };

    struct Config {
        int rate = kOutputRate;
        int channels = kOutputChannels;
        int nominalFrames = kOutputBufferFrames; // frames per callback, as asked of the device
        std::int64_t counterFrequency = 1'000'000'000;
        // Counter units from a reading to its sound's start (at the default frequency).
        std::int64_t latency = static_cast<std::int64_t>(kOutputLatencySeconds * 1e9 + 0.5);
        int fadeFrames = 48;
    };

    struct Stats {
        std::uint64_t callbacks = 0;
        std::uint64_t passed = 0;  // requests left out: their frame had already been rendered
        std::uint64_t dropped = 0; // requests lost to a full ring or queue
        std::uint64_t moves = 0;   // the stream moved (the device ran dry) and the placement jumped
        std::uint64_t placed = 0;
        std::uint64_t deferred = 0; // requests placed later than their reading, in a series

        Stats& operator+=(const Stats& other) {
            callbacks += other.callbacks;
            passed += other.passed;
            dropped += other.dropped;
            moves += other.moves;
            placed += other.placed;
            deferred += other.deferred;
            return *this;
        }
    };

    // Watches the mixer from the audio thread (the beat log); must not block or allocate.
    class Trace {
    public:
        virtual ~Trace() = default;
        // A callback entered at `entry` renders from `frame`; the clock then places `frame` at
        // counter reading `placed`.
        virtual void OnCallback(std::int64_t entry, std::int64_t frame, int frames,
                                double placed) = 0;
        // A request with counter reading `reading` goes to `frame`, or is left out (`passed`).
        virtual void OnRequest(std::int64_t reading, std::int64_t frame, bool passed) = 0;
    };

    explicit Mixer(const Config& config);

    // Whether a request whose frame went by while the stream flowed is left out (a beat handed
    // over as it was read) or deferred (a beat kept while the device opened: the stream ran
    // before it could be handed over).
    enum class WhenLate : std::uint8_t { LeaveOut, Defer };

    // Producer side (one thread). False when the request was dropped: the mixer holds as many
    // requests as it can give back.
    bool Submit(const MixerSound* sound, std::int64_t reading, Mode mode,
                WhenLate whenLate = WhenLate::LeaveOut);

    // Producer side: whether the mixer may still read `sound`, i.e. a request for it has not come
    // back yet. A sound for which this is false may be freed.
    bool Holds(const MixerSound* sound);

    // Producer side: whether every request submitted so far has come back, and if so, the counter
    // reading of the callback that gave back the last of them (`quietSince`). Frames rendered then
    // still have the speaker delay to go before they are heard.
    bool Quiet(std::int64_t& quietSince);

    // Consumer side: fills `frames` frames of `out` (interleaved, channels of the config).
    void Render(float* out, int frames, std::int64_t callbackReading);

    // With exact placement off, a request starts at the start of the next buffer rendered.
    void SetExactPlacement(bool exact) { exact_.store(exact, std::memory_order_relaxed); }

    // Set before the device runs; null for none.
    void SetTrace(Trace* trace) { trace_ = trace; }

    // Any thread; final once the audio thread has ended.
    Stats GetStats() const;

private:
    struct Request {
        const MixerSound* sound = nullptr;
        std::int64_t reading = 0;
        Mode mode = Mode::Replace;
        WhenLate whenLate = WhenLate::LeaveOut;
    };
    struct Pending {
        const MixerSound* sound = nullptr;
        std::int64_t frame = 0;
        std::uint64_t order = 0;
        Mode mode = Mode::Replace;
        bool used = false;
    };
    // A voice holds one request (a null sound is an empty voice).
    struct Voice {
        const MixerSound* sound = nullptr;
        std::size_t position = 0;
        int fadeLeft = 0; // > 0: fading out, frames left
    };

    struct Returned {
        const MixerSound* sound = nullptr;
        std::int64_t callbackReading = 0;
    };
    static constexpr std::size_t kRequestRoom = 256;

    void TakeRequests(std::int64_t bufferStart);
    // The frame at which a request with `reading` starts, or the frame that has gone by.
    struct Placing {
        std::int64_t frame = 0;
        bool passed = false;
    };
    Placing Place(const Request& request, std::int64_t bufferStart);
    void Start(const Pending& p);
    void Mix(float* out, int from, int to);
    void MixVoice(Voice& voice, float* out, int from, int to, bool fading);
    // The audio thread lets go of one request's sound.
    void GiveBack(const MixerSound* sound);
    // The producer takes what came back.
    void CollectReturns();

    Config config_;
    SpscRing<Request, kRequestRoom> requests_;
    // As large as the request ring: the producer never has more requests out than that, so the
    // audio thread always finds room here.
    SpscRing<Returned, kRequestRoom> returns_;
    std::atomic<bool> exact_{true};

    // Producer only: requests out per sound (few distinct sounds at a time), their total, and the
    // callback that gave back the latest one.
    struct Out {
        const MixerSound* sound = nullptr;
        std::size_t count = 0;
    };
    std::vector<Out> out_;
    std::size_t outTotal_ = 0;
    std::int64_t lastReturnReading_ = 0;
    std::uint64_t refused_ = 0;

    // Audio thread only.
    std::array<Pending, 64> pending_{};
    std::uint64_t nextOrder_ = 0;
    Voice current_{};
    std::array<Voice, 8> fading_{};
    std::array<Voice, 8> overlays_{};
    FrameClock clock_;
    Trace* trace_ = nullptr;
    std::int64_t framesRendered_ = 0;
    std::int64_t callbackReading_ = 0; // of the render under way
    // The latest request placed: its reading, and how many frames after its reading's frame it
    // went (more than none: a deferred series goes on).
    std::int64_t lastReading_ = 0;
    std::int64_t lastFrame_ = 0;
    std::int64_t deferral_ = 0;

    // Written by the audio thread, read by the producer's thread for the counts.
    std::atomic<std::uint64_t> callbacks_{0}, passed_{0}, dropped_{0}, moves_{0}, placed_{0},
        deferred_{0};
};

} // namespace tambrix
