#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace tambrix::test {

// What an output device's stream does, as its audio callback sees it: when each buffer's frames
// are heard, and how the callbacks' entry times stray from that by the habits of the sound server
// and of the audio thread. Times are seconds after the origin, amounts of time are seconds; each
// setter adds one habit and returns the description, so that a case reads as one expression.
struct StreamDescription {
    // The output's format, the counter's rate, and the counter reading at which the first frame is
    // heard (the first callback entered) when the device opens on time.
    StreamDescription& Format(int framesPerSecond, int framesPerBuffer,
                              std::int64_t counterFrequency, std::int64_t originReading);
    // The device opens this late: every frame is heard that much later.
    StreamDescription& StartingLate(double seconds);
    // The device's period is this far off the nominal one, relative: 110 ppm fast is -110e-6.
    StreamDescription& Drifting(double relative);
    // The start-up burst: the stream runs `buffers` buffers ahead of its frames, callbacks 0 to
    // `buffers` entering at once as the device fills the server's buffer. With `stallSeconds`,
    // callback `buffers` and every later one come that much later: a sound server that took the
    // burst and then woke its sink late.
    StreamDescription& Bursting(int buffers, double stallSeconds = 0.0);
    // After the burst, a buffer far larger than the stream's own drains: callbacks come `slower`
    // times as far apart as their frames last, until the entries have fallen `seconds` behind
    // where the burst left them (the stream is then that much less ahead of what is heard), and
    // at the frames' own pace from then on. Wine's stream after the device rested.
    StreamDescription& Draining(double seconds, double slower);
    // The server's rhythm: entries that ramp from `from` to `to` over `callbacks` callbacks and
    // start again; the round's middle callback comes `middleLate` later than the ramp says.
    StreamDescription& Sawtooth(double from, double to, int callbacks, double middleLate = 0.0);
    // Every entry scattered at random, evenly within +-`seconds`, from `randomSeed`.
    StreamDescription& Scattered(double seconds, std::uint32_t randomSeed);
    // While the window is made: within the first `seconds`, one callback in `oneIn` at random up
    // to `most` late (drawn after the scatter, from the same seed).
    StreamDescription& BusyAtStart(double seconds, int oneIn, double most);
    // The stream moved (the device ran dry and resumed): every frame heard from `from` on is
    // heard `by` later (earlier when negative).
    StreamDescription& Moving(double from, double by);
    // The audio thread is held up from `from` for `seconds`: the callbacks due meanwhile come as
    // it ends, back to back, and the stream does not move.
    StreamDescription& HeldUp(double from, double seconds);
    // A test's own habit: how late callback k comes, in seconds.
    StreamDescription& Late(std::function<double(std::int64_t)> seconds);

    int rate = 48000;
    int bufferFrames = 512;
    std::int64_t frequency = 1'000'000'000;
    std::int64_t origin = 5'000'000'000;
    double lateStart = 0.0;
    double drift = 0.0;
    int burst = 0;
    double stall = 0.0;
    double drainSeconds = 0.0, drainSlower = 1.0;
    double sawFrom = 0.0, sawTo = 0.0, sawMiddleLate = 0.0;
    int sawCallbacks = 0;
    double scatter = 0.0;
    std::uint32_t seed = 1;
    double busySeconds = 0.0, busyMost = 0.0;
    int busyOneIn = 1;
    double moveFrom = 0.0, moveBy = 0.0;
    double holdFrom = 0.0, holdSeconds = 0.0;
    std::function<double(std::int64_t)> late;
};

// The callbacks of a described stream, one after the other: each one's entry time (a counter
// reading) and the first frame it fills. Deterministic: the same description gives the same
// callbacks.
class SimulatedStream {
public:
    struct Callback {
        std::int64_t entry = 0;
        std::int64_t frame = 0;
    };

    explicit SimulatedStream(StreamDescription description);

    Callback Next();
    // The first frame of the next callback.
    std::int64_t NextFrame() const { return next_ * std::int64_t(d_.bufferFrames); }
    // The counter reading at which `frame` is heard: the late start, the drift and a move count,
    // the callbacks' habits do not.
    double HeardAt(double frame) const;

private:
    double Counts(double seconds) const { return seconds * double(d_.frequency); }
    // How far callback k's entry strays from the time its first frame is heard, in counts.
    double Offset(std::int64_t k);

    StreamDescription d_;
    std::mt19937 random_;
    std::int64_t next_ = 0;
};

} // namespace tambrix::test
