// The frame clock on its own: synthetic callback entry times with the server's habits, and the
// callbacks that the real program logged on a PulseAudio null sink.
#include "audio/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tambrix {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;
constexpr double kFrequency = 1e9;
constexpr double kNominalPeriod = kFrequency / kRate;

// A stream whose frames are heard at `HeardAt(frame)` and whose callbacks are entered at that
// time plus the scatter `late(k)` of callback k.
struct Stream {
    double periodScale = 1.0; // the device's true period against the nominal one
    double stepFrom = -1.0;   // seconds; from then on every frame is heard later by `step`
    double step = 0.0;        // counter units
    std::function<double(std::int64_t)> late = [](std::int64_t) { return 0.0; };

    double HeardAt(std::int64_t frame) const {
        const double t = double(frame) * kNominalPeriod * periodScale;
        return 5e9 + t + (stepFrom >= 0 && t >= stepFrom * kFrequency ? step : 0.0);
    }
};

// Feeds the clock callbacks up to `seconds` of frames; afterwards, how far the placement of each
// frame from `from` seconds on strays from when it is heard (the distance itself does not matter,
// only that it stays the same): the largest minus the smallest distance, in ms.
struct Replay {
    FrameClock clock{kFrequency, kRate, kBuffer};
    std::int64_t frame = 0;

    void Feed(const Stream& stream, double seconds) {
        for (; double(frame) < seconds * kRate; frame += kBuffer)
            clock.Update(std::llround(stream.HeardAt(frame) + stream.late(frame / kBuffer)), frame);
    }
    // The distance from placement to hearing at the current frame.
    double Distance(const Stream& stream) const {
        return clock.ReadingOfFrame(frame) - stream.HeardAt(frame);
    }
};

// The server's sawtooth: entries up to 9 ms early, repeating every nine callbacks, with a pair
// of back-to-back callbacks in each round.
double Sawtooth(std::int64_t k) {
    const std::int64_t phase = k % 9;
    return -9e6 * double(phase) / 8.0 + (phase == 4 ? 3e6 : 0.0);
}

// Wake-ups of the audio thread's processor of the kind measured on an idle machine: mostly up to
// 0.2 ms late, one callback in thirty up to 3 ms, one in five hundred held 25 ms and caught up
// back to back; and, with `clusters`, 1.3 s of every seven in which every callback is 2 ms
// later (a processor in a deep sleep state). Deterministic.
double WakeUpJitter(std::int64_t k, bool clusters) {
    std::uint64_t h = std::uint64_t(k) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    const double u = double(h % 10007) / 10007.0;
    double late = 0.2e6 * u;
    if (h % 30 == 0)
        late += 3e6 * u;
    const std::int64_t sinceHold = k % 500;
    late = std::max(late, 25e6 - double(sinceHold) * kBuffer * kNominalPeriod);
    const double second = double(k) * kBuffer / kRate;
    if (clusters && std::fmod(second, 7.0) < 1.3)
        late += 2e6;
    return late;
}

// Over ten seconds after it has learnt, the placement keeps its distance from what is heard to
// within a fraction of a millisecond, whatever the callbacks' habits and the device's true rate;
// nothing is taken for a moved stream.
TEST(FrameClock, KeepsAFixedDistanceFromWhatIsHeard) {
    const struct {
        const char* name;
        Stream stream;
        double withinMs;
    } cases[] = {
        {"even callbacks", Stream{}, 0.01},
        {"the server's sawtooth", Stream{1.0, -1, 0, Sawtooth}, 0.05},
        {"a device 110 ppm fast", Stream{1.0 - 110e-6, -1, 0, Sawtooth}, 0.05},
        {"a thread held up 30 ms every 5 s",
         Stream{1.0, -1, 0,
                [](std::int64_t k) { return k % 470 < 3 ? 30e6 - 10e6 * double(k % 470) : 0.0; }},
         0.05},
        {"late wake-ups",
         Stream{1.0 - 110e-6, -1, 0, [](std::int64_t k) { return WakeUpJitter(k, false); }}, 0.1},
        {"late wake-ups in clusters",
         Stream{1.0 - 110e-6, -1, 0, [](std::int64_t k) { return WakeUpJitter(k, true); }}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay replay;
        replay.Feed(c.stream, 10.0);
        double least = 1e300, most = -1e300;
        for (double s = 10.5; s <= 20.0; s += 0.5) {
            replay.Feed(c.stream, s);
            const double d = replay.Distance(c.stream);
            least = std::min(least, d);
            most = std::max(most, d);
        }
        EXPECT_LT((most - least) / 1e6, c.withinMs);
        EXPECT_EQ(replay.clock.Moves(), 0u);
    }
}

// A stream that moved as a whole (the device ran dry and resumed later) is followed once, by a
// jump of the placement that takes up most of the step; from then on the distance from what is
// heard changes by less than a frame between two beats half a second apart (the rest of the
// step, a few ms at most, is taken up at the settled slew, the drift that the step bent a little
// is followed slowly). A near move shows in the blocks within two and a half seconds (four blocks
// in a row beyond it), a far one in the latest callbacks at once.
TEST(FrameClock, FollowsAMovedStreamOnceAndIsSteadyAfter) {
    const struct {
        double stepMs;
        double followedWithinSeconds;
    } cases[] = {{5.0, 2.5}, {-5.0, 2.5}, {40.0, 0.3}, {-120.0, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepMs);
        const Stream stream{1.0 - 110e-6, 12.0, c.stepMs * 1e6, Sawtooth};
        Replay replay;
        replay.Feed(stream, 12.0);
        const double before = replay.Distance(stream);
        replay.Feed(stream, 12.0 + c.followedWithinSeconds);
        EXPECT_EQ(replay.clock.Moves(), 1u);
        EXPECT_LT(std::abs(replay.Distance(stream) - before), std::abs(c.stepMs) * 1e6 / 2);
        replay.Feed(stream, 15.0);
        double previous = replay.Distance(stream), largestChange = 0.0;
        for (double s = 15.5; s <= 30.0; s += 0.5) {
            replay.Feed(stream, s);
            largestChange = std::max(largestChange, std::abs(replay.Distance(stream) - previous));
            previous = replay.Distance(stream);
        }
        EXPECT_LT(largestChange, kNominalPeriod);
        EXPECT_EQ(replay.clock.Moves(), 1u);
    }
}

// Beats read exactly a period apart land at frames as evenly spaced as the frames allow, on the
// callbacks that the real program logged: the clock itself adds no unevenness, neither once it has
// learnt nor in a run that starts as soon as the stream has opened (a key pressed on a window
// whose device rested), while the clock's first lines still move by milliseconds.
TEST(FrameClock, EvenReadingsLandEvenlyOnARecordedStream) {
    std::ifstream in(std::string(TAMBRIX_SOURCE_DIR) + "/tests/data/null_sink_callbacks.txt");
    ASSERT_TRUE(in) << "the recorded callbacks are missing";
    std::vector<std::pair<std::int64_t, std::int64_t>> callbacks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::int64_t entry = 0, frame = 0;
        if (line[0] != '#' && words >> entry >> frame)
            callbacks.emplace_back(entry, frame);
    }
    ASSERT_GT(callbacks.size(), 2000u);

    struct Run {
        double firstBeat; // seconds after the first callback
        double period;    // seconds
    };
    for (const Run run : {Run{2.5, 0.5}, Run{0.02, 0.15}, Run{0.1, 0.15}, Run{0.2, 0.15}}) {
        SCOPED_TRACE("first beat at " + std::to_string(run.firstBeat) + " s");
        // Each beat is placed as the mixer places it: at the first callback after its reading.
        FrameClock clock(kFrequency, kRate, kBuffer);
        double reading = double(callbacks.front().first) + run.firstBeat * kFrequency;
        std::vector<double> frames;
        for (const auto& [entry, frame] : callbacks) {
            clock.Update(entry, frame);
            for (; reading <= double(entry); reading += run.period * kFrequency)
                frames.push_back(std::round(clock.PlaceSound(reading)));
        }
        ASSERT_GT(frames.size(), 50u);
        const double mean = (frames.back() - frames.front()) / double(frames.size() - 1);
        for (std::size_t k = 1; k < frames.size(); ++k)
            EXPECT_NEAR(frames[k] - frames[k - 1], mean, 3.0) << "beat " << k; // frames: 0.06 ms
        EXPECT_EQ(clock.Moves(), 0u);
    }
}

} // namespace
} // namespace tambrix
