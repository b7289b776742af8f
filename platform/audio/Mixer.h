#pragma once

#include "platform/audio/FrameClock.h"
#include "platform/audio/OutputDefaults.h"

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

// A lock-free ring for one producer thread and one consumer thread.
template <typename T, std::size_t N> class SpscRing {
    static_assert((N & (N - 1)) == 0, "the ring's size must be a power of two");

public:
    bool Push(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N)
            return false;
        items_[head % N] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire))
            return false;
        item = items_[tail % N];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

// Places sounds into the output stream at the frame their counter reading asks for.
//
// The render function runs in the audio callback and is given the counter reading taken as the
// callback was entered. A frame clock (FrameClock) learns from those entry times which frame is
// heard at which counter reading; a request with reading r starts at the frame of r + latency.
// A request whose frame has already been rendered when it is taken (the stream started late, or
// the audio thread was held up) is left out and counted: it is never played late, and never
// stacked onto another.
//
// A sound started by a Replace request cuts the Replace sound still playing, which fades out
// over `fadeFrames`; Overlay sounds (the beep) play alongside. Render neither allocates nor
// locks; requests reach it through a single-producer ring.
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
        std::uint64_t resyncs = 0; // the stream moved (the device ran dry) and the placement jumped
        std::uint64_t placed = 0;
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

    // Producer side: one thread. False when the request was dropped (the ring is full).
    bool Submit(const MixerSound* sound, std::int64_t reading, Mode mode);

    // Producer side: whether every request submitted so far has been played to its end, and if
    // so, the counter reading of the callback that rendered the last of it (`quietSince`).
    // Frames rendered then still have the output's latency to go before they are heard.
    bool Quiet(std::int64_t& quietSince) const;

    // Consumer side: fills `frames` frames of `out` (interleaved, channels of the config).
    void Render(float* out, int frames, std::int64_t callbackReading);

    // With exact placement off, a request starts at the start of the next buffer rendered.
    void SetExactPlacement(bool exact) { exact_.store(exact, std::memory_order_relaxed); }

    // Set before the device runs; null for none.
    void SetTrace(Trace* trace) { trace_ = trace; }

    Stats GetStats() const;

    // Whether the mixer may still read `sound`, for freeing it on another thread. `mark` is
    // RenderMark() taken after the last Submit of `sound`; false only once a render that began
    // after the mark has shown that neither a request nor a voice holds the sound any more.
    // Wait-free; a render under way at the moment of asking just gives true.
    bool MayRead(const MixerSound* sound, std::uint64_t mark) const;
    std::uint64_t RenderMark() const;

private:
    struct Request {
        const MixerSound* sound = nullptr;
        std::int64_t reading = 0;
        Mode mode = Mode::Replace;
    };
    struct Pending {
        const MixerSound* sound = nullptr;
        std::int64_t frame = 0;
        std::uint64_t order = 0;
        Mode mode = Mode::Replace;
        bool used = false;
    };
    struct Voice {
        const MixerSound* sound = nullptr;
        std::size_t position = 0;
        int fadeLeft = 0; // > 0: fading out, frames left
    };

    void TakeRequests(std::int64_t bufferStart);
    void Start(const Pending& p);
    void Mix(float* out, int from, int to);
    void PublishQuiet(std::int64_t callbackReading, bool sounding);
    void MixVoice(Voice& voice, float* out, int from, int to, bool fading);
    // Publishes the sounds the mixer holds; true when anything plays or waits for its frame.
    bool PublishHeld();

    Config config_;
    SpscRing<Request, 256> ring_;
    std::atomic<bool> exact_{true};

    // Audio thread only.
    std::array<Pending, 64> pending_{};
    std::uint64_t nextOrder_ = 0;
    Voice current_{};
    std::array<Voice, 8> fading_{};
    std::array<Voice, 8> overlays_{};
    FrameClock clock_;
    Trace* trace_ = nullptr;

    // Requests pushed into the ring (producer) and taken out of it (audio thread).
    std::atomic<std::uint64_t> submitted_{0};
    std::uint64_t taken_ = 0;

    // Written by the audio thread, read anywhere. quietThrough_ is the count of requests taken
    // when the last render ended with nothing left to play, kSounding while something plays.
    static constexpr std::uint64_t kSounding = ~std::uint64_t{0};
    std::atomic<std::uint64_t> quietThrough_{0};
    std::atomic<std::int64_t> quietSince_{0};

    // The sounds that the requests and voices hold after each render, under a sequence number
    // that is odd while they are written and goes up by two with every render.
    static constexpr std::size_t kHeldSlots = 1 + 8 + 8 + 64;
    std::array<std::atomic<const MixerSound*>, kHeldSlots> held_{};
    std::atomic<std::uint64_t> heldVersion_{0};
    std::atomic<std::int64_t> framesRendered_{0};
    std::atomic<std::uint64_t> callbacks_{0}, passed_{0}, dropped_{0}, resyncs_{0}, placed_{0};
};

} // namespace tambrix
