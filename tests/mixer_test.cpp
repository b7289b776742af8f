// The mixer's placement of sounds, driven by synthetic callback entry times.
#include "audio/Mixer.h"
#include "tests/support/SimulatedStream.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tambrix {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;
constexpr std::int64_t kFrequency = 1'000'000'000;
constexpr std::int64_t kLatency = 40'000'000; // 40 ms: 1920 frames
constexpr std::int64_t kOrigin = 5'000'000'000;
constexpr int kLatencyFrames = 1920;

MixerSound Constant(float value, std::size_t frames) {
    return MixerSound{1, std::vector<float>(frames, value)};
}

using test::StreamDescription;

// A stream at the mixer's format, its first frame heard at kOrigin.
StreamDescription Stream() {
    return StreamDescription().Format(kRate, kBuffer, kFrequency, kOrigin);
}

// A mono mixer whose callbacks come as `stream` says; the whole output is kept.
struct MixerRun {
    explicit MixerRun(const StreamDescription& description = Stream(), bool exact = true)
        : stream(description), mixer(Config()) {
        mixer.SetExactPlacement(exact);
    }

    static Mixer::Config Config() {
        Mixer::Config c;
        c.rate = kRate;
        c.channels = 1;
        c.nominalFrames = kBuffer;
        c.counterFrequency = kFrequency;
        c.latency = kLatency;
        c.fadeFrames = 48;
        return c;
    }
    // The counter reading at which output frame `frame` is heard.
    std::int64_t TimeOf(double frame) const { return std::llround(stream.HeardAt(frame)); }
    // The reading whose sound belongs at `frame`.
    std::int64_t ReadingFor(double frame) const { return TimeOf(frame) - kLatency; }

    void RenderCallback(const test::SimulatedStream::Callback& callback) {
        out.resize(out.size() + kBuffer);
        mixer.Render(out.data() + callback.frame, kBuffer, callback.entry);
    }
    void Render(int count) {
        for (int i = 0; i < count; ++i)
            RenderCallback(stream.Next());
    }
    // Renders until frame `frame` has been produced.
    void RenderThrough(std::int64_t frame) {
        Render(int((frame - std::int64_t(out.size())) / kBuffer + 1));
    }
    // Renders every callback whose first frame is heard before `seconds` after the origin.
    void RenderUntil(double seconds) {
        while (stream.HeardAt(double(stream.NextFrame())) < double(kOrigin) + seconds * kFrequency)
            RenderCallback(stream.Next());
    }

    std::int64_t FirstSound(std::int64_t from = 0) const {
        for (std::size_t i = std::size_t(from); i < out.size(); ++i)
            if (out[i] != 0.0f)
                return std::int64_t(i);
        return -1;
    }

    test::SimulatedStream stream;
    Mixer mixer;
    std::vector<float> out;
};

TEST(Mixer, RequestLandsAtTheFrameItsReadingSays) {
    const MixerSound sound = Constant(0.5f, 100);
    // Frames in the first buffer after the latency, at buffer edges and further ahead.
    for (std::int64_t frame : {2000, 2047, 2048, 2049, 2559, 2560, 7777, 48000}) {
        MixerRun run;
        run.Render(1); // the frame clock starts with the first callback
        ASSERT_TRUE(run.mixer.Submit(&sound, run.ReadingFor(double(frame)), Mixer::Mode::Replace));
        run.RenderThrough(frame + 200);
        EXPECT_EQ(run.FirstSound(), frame) << "frame " << frame;
        EXPECT_EQ(run.out[std::size_t(frame + 99)], 0.5f);
        EXPECT_EQ(run.out[std::size_t(frame + 100)], 0.0f); // the whole sound, then silence
    }
}

TEST(Mixer, ReadingsBetweenFramesRoundToTheNearest) {
    const MixerSound sound = Constant(0.5f, 10);
    for (double frame : {3000.3, 3000.49, 3000.51, 3000.7}) {
        MixerRun run;
        run.Render(1);
        run.mixer.Submit(&sound, run.ReadingFor(frame), Mixer::Mode::Replace);
        run.RenderThrough(3100);
        EXPECT_EQ(run.FirstSound(), std::llround(frame)) << frame;
    }
}

TEST(Mixer, RequestWhoseFrameWentByWhileTheStreamFlowedIsLeftOutUnlessItWasKept) {
    // A beat handed over as it was read is left out and counted; a beat that was kept while the
    // device opened (the stream ran before it could be handed over) starts at once.
    const MixerSound sound = Constant(0.5f, 10);
    for (const auto whenLate : {Mixer::WhenLate::LeaveOut, Mixer::WhenLate::Defer}) {
        const bool kept = whenLate == Mixer::WhenLate::Defer;
        SCOPED_TRACE(kept ? "kept" : "handed over as read");
        MixerRun run;
        run.Render(10); // frames 0..5119 are rendered, from 1536 on with the stream's pace known
        run.mixer.Submit(&sound, run.ReadingFor(2000), Mixer::Mode::Replace, whenLate);
        run.Render(4);
        EXPECT_EQ(run.FirstSound(), kept ? 10 * kBuffer : -1);
        EXPECT_EQ(run.mixer.GetStats().passed, kept ? 0u : 1u);
        EXPECT_EQ(run.mixer.GetStats().placed, kept ? 1u : 0u);
    }
}

TEST(Mixer, SecondRequestCutsTheFirstAtItsOwnFrameWithAOneMillisecondFade) {
    const MixerSound first = Constant(0.5f, 20000);
    const MixerSound second = Constant(0.25f, 20000);
    MixerRun run;
    run.Render(1);
    const std::int64_t a = 2100, b = 2900; // b lies in the buffer after a's
    run.mixer.Submit(&first, run.ReadingFor(a), Mixer::Mode::Replace);
    run.mixer.Submit(&second, run.ReadingFor(b), Mixer::Mode::Replace);
    run.RenderThrough(b + 500);
    for (std::int64_t i = a; i < b; ++i)
        ASSERT_EQ(run.out[std::size_t(i)], 0.5f) << i;
    // The first sound fades out over exactly 48 frames (1 ms at 48 kHz), on top of the second.
    float previous = 0.5f;
    for (std::int64_t i = b; i < b + 48; ++i) {
        const float tail = run.out[std::size_t(i)] - 0.25f;
        EXPECT_GT(tail, 0.0f) << i;
        EXPECT_LT(tail, previous) << i;
        previous = tail;
    }
    for (std::int64_t i = b + 48; i < b + 500; ++i)
        ASSERT_EQ(run.out[std::size_t(i)], 0.25f) << i;
}

TEST(Mixer, BeepPlaysAlongsideAndANullSoundStopsWhatPlays) {
    const MixerSound click = Constant(0.5f, 20000);
    const MixerSound beep = Constant(0.125f, 300);
    MixerRun run;
    run.Render(1);
    run.mixer.Submit(&click, run.ReadingFor(2000), Mixer::Mode::Replace);
    run.mixer.Submit(&beep, run.ReadingFor(2200), Mixer::Mode::Overlay);
    run.mixer.Submit(nullptr, run.ReadingFor(3000), Mixer::Mode::Replace);
    run.RenderThrough(4000);
    EXPECT_EQ(run.out[2199], 0.5f);
    EXPECT_EQ(run.out[2200], 0.625f); // the beep did not cut the click
    EXPECT_EQ(run.out[2499], 0.625f);
    EXPECT_EQ(run.out[2500], 0.5f);
    EXPECT_GT(run.out[3000], 0.0f); // fading
    EXPECT_EQ(run.FirstSound(3048), -1);
}

TEST(Mixer, WithoutExactPlacementASoundStartsAtTheNextBuffer) {
    const MixerSound sound = Constant(0.5f, 10);
    MixerRun run(Stream(), false);
    run.Render(3);
    run.mixer.Submit(&sound, run.ReadingFor(5000), Mixer::Mode::Replace);
    run.Render(1);
    EXPECT_EQ(run.FirstSound(), 3 * kBuffer);
}

TEST(Mixer, JitteryAndBurstyCallbacksDoNotMoveTheBeats) {
    // Entry times scattered by up to 1 ms (up to 48 frames), or arriving in bursts of three
    // back-to-back callbacks (a whole buffer's ripple). Once the frame clock has settled, the
    // distance from where each beat belongs to where it is heard stays within a few frames.
    // (The distance itself is part of the fixed latency: bursts move the locked clock by their
    // mean.)
    struct Pattern {
        StreamDescription stream;
        double spread; // frames
    } patterns[] = {
        {Stream().Scattered(1e-3, 7), 4.0},
        {Stream().Late([](std::int64_t k) { return -double(k % 3) * kBuffer / kRate; }), 2.0},
    };
    const MixerSound sound = Constant(0.5f, 10);
    for (const auto& [stream, spread] : patterns) {
        MixerRun run(stream);
        run.Render(20 * kRate / kBuffer); // 20 s to settle
        std::vector<double> offsets;
        for (int beat = 0; beat < 40; ++beat) {
            const double frame = double(run.out.size()) + kLatencyFrames + 1234.0;
            run.mixer.Submit(&sound, run.ReadingFor(frame), Mixer::Mode::Replace);
            const std::size_t from = run.out.size();
            run.Render(int(0.25 * kRate / kBuffer));
            offsets.push_back(double(run.FirstSound(std::int64_t(from))) - frame);
        }
        const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
        EXPECT_LE(*high - *low, spread) << "offsets from " << *low << " to " << *high;
        EXPECT_EQ(run.mixer.GetStats().passed, 0u);
        EXPECT_EQ(run.mixer.GetStats().moves, 0u);
    }
}

TEST(Mixer, StreamThatMovedIsFollowed) {
    // The device ran dry and resumed later: every later callback comes that much later. The
    // clock follows within two and a half seconds (a near move: four blocks in a row beyond it).
    const MixerSound sound = Constant(0.5f, 10);
    constexpr double within = 2.5; // seconds
    for (const std::int64_t shift : {3'000'000, 12'000'000, 40'000'000, 200'000'000, -30'000'000}) {
        SCOPED_TRACE(shift);
        MixerRun run(Stream().Moving(10.0, double(shift) / kFrequency));
        run.RenderUntil(10.0);
        run.Render(int(within * kRate / kBuffer));
        EXPECT_EQ(run.mixer.GetStats().moves, 1u);
        // A frame is now due `shift` later than on the old clock.
        const double frame = double(run.out.size()) + kLatencyFrames + 500.0;
        run.mixer.Submit(&sound, run.ReadingFor(frame), Mixer::Mode::Replace);
        const std::size_t from = run.out.size();
        run.Render(kRate / kBuffer);
        EXPECT_NEAR(double(run.FirstSound(std::int64_t(from))), frame, 1.0);
        EXPECT_EQ(run.mixer.GetStats().moves, 1u);
    }
}

// A stream as this machine's sound server drives it: the device fills its buffer in a burst of
// six callbacks at the start, then callbacks come in a sawtooth of about +-9 ms over nine
// callbacks with a further +-2 ms of noise, during the first second one in five up to 10 ms late
// (the window being made), and the device runs 110 ppm fast against the counter.
StreamDescription ServerDriven() {
    return Stream()
        .Bursting(5)
        .Drifting(-110e-6)
        .Sawtooth(9e-3, -9e-3, 9)
        .Scattered(2e-3, 11)
        .BusyAtStart(1.0, 5, 10e-3);
}

// Beats read exactly `period` apart from `first` on (seconds after the origin), each requested as
// its reading passes, over `seconds`; returns the frames at which they are heard.
std::vector<std::int64_t> PlayBeats(MixerRun& run, double first, double period, double seconds) {
    static const MixerSound sound = Constant(0.5f, 10);
    std::vector<std::int64_t> readings;
    for (double t = first; t < first + seconds; t += period)
        readings.push_back(kOrigin + std::llround(t * kFrequency));
    std::size_t next = 0;
    // Room for the last beat, also where the stream started late or stalled.
    const int callbacks = int((std::max(first, 0.0) + seconds + 3.0) * kRate / kBuffer);
    for (int i = 0; i < callbacks; ++i) {
        // Every beat read before this callback's entry is waiting for it.
        const auto callback = run.stream.Next();
        for (; next < readings.size() && readings[next] <= callback.entry; ++next)
            run.mixer.Submit(&sound, readings[next], Mixer::Mode::Replace);
        run.RenderCallback(callback);
    }
    std::vector<std::int64_t> heard;
    for (std::int64_t at = run.FirstSound(); at >= 0; at = run.FirstSound(at + 10)) {
        EXPECT_EQ(run.out[std::size_t(at)], 0.5f) << "two beats stacked at frame " << at;
        heard.push_back(at);
    }
    return heard;
}

TEST(Mixer, ScatteredStreamGivesEvenBeatsFromTheFirstOne) {
    // Start pressed as the window shows (the first beat 0.6 s after the device opened) or two
    // seconds later, at 120 and 400 per minute: the heard intervals stay within a few frames of
    // each other (0.1 ms is 4.8 frames), whatever the scatter of the callbacks.
    struct Case {
        double first, period, within; // seconds, seconds, frames
    } cases[] = {{0.6, 0.5, 4.0}, {0.6, 0.15, 4.0}, {2.5, 0.5, 4.0}, {2.5, 0.15, 4.0}};
    for (const auto& [first, period, within] : cases) {
        SCOPED_TRACE(testing::Message() << "first beat at " << first << " s, period " << period);
        MixerRun run(ServerDriven());
        const auto heard = PlayBeats(run, first, period, 25.0);
        ASSERT_EQ(heard.size(), std::size_t(std::ceil(25.0 / period)));
        const double mean = double(heard.back() - heard.front()) / double(heard.size() - 1);
        for (std::size_t k = 1; k < heard.size(); ++k)
            EXPECT_NEAR(double(heard[k] - heard[k - 1]), mean, within) << "interval " << k;
        EXPECT_EQ(run.mixer.GetStats().moves, 0u);
        EXPECT_EQ(run.mixer.GetStats().passed, 0u);
    }
}

TEST(Mixer, ClockDoesNotTrapItselfAfterTheStreamMoved) {
    // The stream moves by 14 ms six seconds in, while the scatter goes on: the clock follows it
    // once, then keeps its period (no further moves over the next half minute), and the beats
    // stay even on either side of the move.
    for (const std::int64_t move : {14'000'000, -25'000'000, 60'000'000}) {
        SCOPED_TRACE(move);
        MixerRun run(ServerDriven().Moving(6.0, double(move) / kFrequency));
        const auto heard = PlayBeats(run, 2.5, 0.5, 36.0);
        EXPECT_EQ(run.mixer.GetStats().moves, 1u);
        ASSERT_EQ(heard.size(), 72u);
        std::vector<double> intervals;
        for (std::size_t k = 1; k < heard.size(); ++k)
            intervals.push_back(double(heard[k] - heard[k - 1]));
        std::vector<double> sorted = intervals;
        std::sort(sorted.begin(), sorted.end());
        const double usual = sorted[sorted.size() / 2];
        // One interval holds the move (the beats after it are heard that much later or
        // earlier); every other one is within 4 frames (0.08 ms) of the usual.
        std::size_t uneven = 0;
        for (std::size_t k = 0; k < intervals.size(); ++k)
            if (std::abs(intervals[k] - usual) > 4.0)
                ++uneven;
        EXPECT_EQ(uneven, 1u);
    }
}

// Wine's stream as its beat log shows it once the device rested: callbacks every 10 ms for
// buffers of 10.67 ms, every fifteenth after 20 ms; as it starts, a burst that fills far more than
// the stream's buffer (0.68 s), which then drains for about a second and a half, the callbacks
// coming 1.6 times as far apart as their frames last (the first beats of such a run went to frames
// 12,564, 15,557 and 14,658 apart instead of 24,000, with 31 moves of the clock).
StreamDescription WineAfterRest() {
    return Stream().Bursting(64).Draining(0.6, 1.6).Sawtooth(0.0, -14 * (0.01 - 512.0 / kRate), 15);
}

TEST(Mixer, BeatsAskedForBeforeTheStreamFlowsAllSoundOnceItDoesAtTheirOwnSpacing) {
    // A run whose beats come while the stream is not yet heard, or before the clock has learnt
    // it: the device started 1.2 s after the run; it took 2,560 frames at once and then nothing
    // for two seconds (a sound server that woke its sink late); or it started in Wine's burst.
    // Every beat is heard, once, from the first frame at which the clock knows the stream's pace
    // (at the third callback after the burst's fast part), as far apart as their readings (to
    // the frame; to 0.08 ms on Wine's uneven callbacks), never two stacked; the run goes on at
    // that spacing, and none is left out.
    struct Case {
        const char* name;
        double runFrom; // seconds after the origin
        double period;
        StreamDescription stream;
        std::int64_t flowsFrom; // the first frame of the flowing stream; -1: not checked
        double within;          // frames
    } cases[] = {
        {"late start, 400 per minute", 0.0, 0.15, Stream().StartingLate(1.2), 3 * kBuffer, 1.0},
        {"burst and stall, 120 per minute", 0.05, 0.5, Stream().Bursting(5, 2.0), 7 * kBuffer, 1.0},
        {"burst and stall, 400 per minute", 0.05, 0.15, Stream().Bursting(5, 2.0), 7 * kBuffer,
         1.0},
        {"Wine's burst, 120 per minute", 0.05, 0.5, WineAfterRest(), -1, 4.0},
        {"Wine's burst, 400 per minute", 0.05, 0.15, WineAfterRest(), -1, 4.0},
    };
    for (const auto& [name, runFrom, period, stream, flowsFrom, within] : cases) {
        SCOPED_TRACE(name);
        MixerRun run(stream);
        const auto heard = PlayBeats(run, runFrom, period, 3.95);
        const auto beats = std::size_t(std::ceil(3.95 / period));
        ASSERT_EQ(heard.size(), beats);
        if (flowsFrom >= 0) {
            EXPECT_EQ(heard.front(), flowsFrom);
        }
        for (std::size_t k = 1; k < heard.size(); ++k)
            EXPECT_NEAR(double(heard[k] - heard[k - 1]), period * kRate, within)
                << "interval " << k;
        EXPECT_EQ(run.mixer.GetStats().passed, 0u);
        EXPECT_EQ(run.mixer.GetStats().placed, beats);
    }
}

TEST(Mixer, ADeferredRunEndsWithAPauseAndTheNextBeatsAreOnTimeAgain) {
    // Two beats deferred by a late start, then, after a pause longer than any beat's period, a
    // beat that the stream can honour: it sounds at its own reading.
    MixerRun run;
    const MixerSound sound = Constant(0.5f, 10);
    run.mixer.Submit(&sound, kOrigin - 300'000'000, Mixer::Mode::Replace);
    run.mixer.Submit(&sound, kOrigin - 150'000'000, Mixer::Mode::Replace);
    run.Render(4); // the clock knows the stream's pace at its fourth callback
    EXPECT_EQ(run.mixer.GetStats().deferred, 2u);
    run.RenderThrough(5 * kRate);
    const double frame = double(run.out.size()) + kLatencyFrames + 300.0;
    run.mixer.Submit(&sound, run.ReadingFor(frame), Mixer::Mode::Replace);
    const std::size_t from = run.out.size();
    run.Render(20);
    EXPECT_EQ(run.FirstSound(std::int64_t(from)), std::llround(frame));
    EXPECT_EQ(run.mixer.GetStats().deferred, 2u);
}

TEST(Mixer, StallThatCatchesUpMovesNothing) {
    // The audio thread is held up for 60 ms, then its callbacks come back to back until they
    // have caught up: the stream did not move, and neither do the beats.
    const MixerSound sound = Constant(0.5f, 10);
    MixerRun run(Stream().HeldUp(10.0, 0.06));
    run.RenderUntil(10.0);
    const double before = double(run.out.size()) + kLatencyFrames + 100.0;
    run.mixer.Submit(&sound, run.ReadingFor(before), Mixer::Mode::Replace);
    run.Render(int(0.5 * kRate / kBuffer));
    const double after = double(run.out.size()) + kLatencyFrames + 100.0;
    run.mixer.Submit(&sound, run.ReadingFor(after), Mixer::Mode::Replace);
    run.Render(kRate / kBuffer);
    EXPECT_EQ(run.mixer.GetStats().moves, 0u);
    const double first = double(run.FirstSound(std::int64_t(before) - 50)) - before;
    const double second = double(run.FirstSound(std::int64_t(after) - 50)) - after;
    EXPECT_NEAR(second, first, 1.0);
}

TEST(Mixer, FullRingDropsRequestsInsteadOfBlocking) {
    const MixerSound sound = Constant(0.5f, 10);
    MixerRun run;
    int accepted = 0;
    for (int i = 0; i < 1000; ++i)
        accepted +=
            run.mixer.Submit(&sound, run.ReadingFor(3000 + i), Mixer::Mode::Replace) ? 1 : 0;
    EXPECT_EQ(accepted, 256);
    EXPECT_EQ(run.mixer.GetStats().dropped, 744u);
    run.Render(20); // more requests than the queue of the callback holds: the rest are dropped
    EXPECT_GT(run.FirstSound(), -1);
}

// A sound may be freed on the producer's thread only once the mixer has given back every request
// for it: not while a request waits (in the ring or for its frame), nor while it plays or fades
// out. Everything asked for has been played once all requests are back.
TEST(Mixer, GivesBackEachSoundOnceItIsDoneWithIt) {
    const MixerSound first = Constant(0.5f, 20000);
    const MixerSound second = Constant(0.25f, 20000);
    const MixerSound beep = Constant(0.125f, 600);
    const MixerSound late = Constant(1.0f, 10);
    MixerRun run;
    run.Render(1);
    std::int64_t quietSince = -1;
    EXPECT_TRUE(run.mixer.Quiet(quietSince)); // nothing asked for yet

    run.mixer.Submit(&first, run.ReadingFor(2100), Mixer::Mode::Replace);
    run.mixer.Submit(&beep, run.ReadingFor(2100), Mixer::Mode::Overlay);
    EXPECT_TRUE(run.mixer.Holds(&first)); // in the ring
    EXPECT_FALSE(run.mixer.Quiet(quietSince));
    run.Render(2);
    EXPECT_TRUE(run.mixer.Holds(&first)); // waiting for its frame
    run.RenderThrough(2200);
    EXPECT_TRUE(run.mixer.Holds(&first)); // playing
    EXPECT_TRUE(run.mixer.Holds(&beep));
    run.RenderThrough(3000);
    EXPECT_FALSE(run.mixer.Holds(&beep)); // played to its end
    EXPECT_TRUE(run.mixer.Holds(&first));

    // The second sound cuts the first near the end of the buffer after next; the first fades out
    // into the one after that.
    run.mixer.Submit(&second, run.ReadingFor(4090), Mixer::Mode::Replace);
    run.Render(2);
    EXPECT_TRUE(run.mixer.Holds(&first)); // fading
    run.Render(1);
    EXPECT_FALSE(run.mixer.Holds(&first));
    EXPECT_TRUE(run.mixer.Holds(&second));

    // A request whose frame went by while the stream flowed comes back at once.
    run.mixer.Submit(&late, run.ReadingFor(2000), Mixer::Mode::Replace);
    run.Render(1);
    EXPECT_FALSE(run.mixer.Holds(&late));
    EXPECT_EQ(run.mixer.GetStats().passed, 1u);

    run.RenderThrough(30000); // the second sound has played to its end
    EXPECT_FALSE(run.mixer.Holds(&second));
    ASSERT_TRUE(run.mixer.Quiet(quietSince));
    // Quiet since the callback that rendered the second sound's last frame, 4090 + 20000 - 1.
    EXPECT_EQ(quietSince, run.TimeOf(24089 / kBuffer * kBuffer));
}

} // namespace
} // namespace tambrix
