// The frame clock on its own: synthetic callback entry times with the server's habits, and the
// callbacks that the real program logged on a PulseAudio null sink.
#include "audio/FrameClock.h"
#include "tests/support/SimulatedStream.h"

#include <algorithm>
#include <cmath>
#include <fstream>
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

using test::SimulatedStream;
using test::StreamDescription;

StreamDescription Stream() {
    return StreamDescription().Format(kRate, kBuffer, std::int64_t(kFrequency), 5'000'000'000);
}

// The server's sawtooth: entries up to 9 ms early, repeating every nine callbacks, with a pair
// of close callbacks in each round.
StreamDescription ServerSawtooth() {
    return Stream().Sawtooth(0.0, -9e-3, 9, 3e-3);
}

// Feeds the clock a stream's callbacks up to `seconds` of frames; how far the placement of the
// next frame is from when it is heard (the distance itself does not matter, only that it stays
// the same).
struct Replay {
    explicit Replay(const StreamDescription& description) : stream(description) {}

    void Feed(double seconds) {
        while (double(stream.NextFrame()) < seconds * kRate) {
            const auto callback = stream.Next();
            clock.Update(callback.entry, callback.frame);
        }
    }
    double Distance() const {
        return clock.ReadingOfFrame(stream.NextFrame()) -
               stream.HeardAt(double(stream.NextFrame()));
    }

    SimulatedStream stream;
    FrameClock clock{kFrequency, kRate, kBuffer};
};

// Wake-ups of the audio thread's processor of the kind measured on an idle machine: mostly up to
// 0.2 ms late, one callback in thirty up to 3 ms, one in five hundred held 25 ms and caught up
// back to back; and, with `clusters`, 1.3 s of every seven in which every callback is 2 ms
// later (a processor in a deep sleep state). Deterministic.
double WakeUpJitter(std::int64_t k, bool clusters) {
    std::uint64_t h = std::uint64_t(k) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    const double u = double(h % 10007) / 10007.0;
    double late = 0.2e-3 * u;
    if (h % 30 == 0)
        late += 3e-3 * u;
    const std::int64_t sinceHold = k % 500;
    late = std::max(late, 25e-3 - double(sinceHold) * kBuffer / kRate);
    const double second = double(k) * kBuffer / kRate;
    if (clusters && std::fmod(second, 7.0) < 1.3)
        late += 2e-3;
    return late;
}

// Over ten seconds after it has learnt, the placement keeps its distance from what is heard to
// within a fraction of a millisecond, whatever the callbacks' habits and the device's true rate;
// nothing is taken for a moved stream.
TEST(FrameClock, KeepsAFixedDistanceFromWhatIsHeard) {
    const struct {
        const char* name;
        StreamDescription stream;
        double withinMs;
    } cases[] = {
        {"even callbacks", Stream(), 0.01},
        {"the server's sawtooth", ServerSawtooth(), 0.05},
        {"a device 110 ppm fast", ServerSawtooth().Drifting(-110e-6), 0.05},
        {"a thread held up 30 ms every 5 s", Stream().Late([](std::int64_t k) {
             return k % 470 < 3 ? 30e-3 - 10e-3 * double(k % 470) : 0.0;
         }),
         0.05},
        {"late wake-ups",
         Stream().Drifting(-110e-6).Late([](std::int64_t k) { return WakeUpJitter(k, false); }),
         0.1},
        {"late wake-ups in clusters",
         Stream().Drifting(-110e-6).Late([](std::int64_t k) { return WakeUpJitter(k, true); }),
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay replay(c.stream);
        replay.Feed(10.0);
        double least = 1e300, most = -1e300;
        for (double s = 10.5; s <= 20.0; s += 0.5) {
            replay.Feed(s);
            const double d = replay.Distance();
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
        Replay replay(ServerSawtooth().Drifting(-110e-6).Moving(12.0, c.stepMs / 1000));
        replay.Feed(12.0);
        const double before = replay.Distance();
        replay.Feed(12.0 + c.followedWithinSeconds);
        EXPECT_EQ(replay.clock.Moves(), 1u);
        EXPECT_LT(std::abs(replay.Distance() - before), std::abs(c.stepMs) * 1e6 / 2);
        replay.Feed(15.0);
        double previous = replay.Distance(), largestChange = 0.0;
        for (double s = 15.5; s <= 30.0; s += 0.5) {
            replay.Feed(s);
            largestChange = std::max(largestChange, std::abs(replay.Distance() - previous));
            previous = replay.Distance();
        }
        EXPECT_LT(largestChange, kNominalPeriod);
        EXPECT_EQ(replay.clock.Moves(), 1u);
    }
}

std::vector<std::pair<std::int64_t, std::int64_t>> RecordedCallbacks(const std::string& name) {
    std::ifstream in(std::string(TAMBRIX_SOURCE_DIR) + "/tests/data/" + name);
    std::vector<std::pair<std::int64_t, std::int64_t>> callbacks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::int64_t entry = 0, frame = 0;
        if (line[0] != '#' && words >> entry >> frame)
            callbacks.emplace_back(entry, frame);
    }
    return callbacks;
}

// Beats read exactly a period apart land at frames as evenly spaced as the frames allow, on the
// callbacks that the real program logged: the clock itself adds no unevenness, neither once it has
// learnt nor in a run that starts as soon as the stream has opened (a key pressed on a window
// whose device rested), while the clock's first lines still move by milliseconds. Through
// PipeWire's PulseAudio interface, a callback that comes late moves every later one against its
// frame for good; in the recorded stream this happens two seconds after it opened, while the
// line is young: the clock takes it for a moved stream (once), not for a drift that would tilt
// the beats for the rest of the run.
TEST(FrameClock, EvenReadingsLandEvenlyOnARecordedStream) {
    struct Run {
        double firstBeat; // seconds after the first callback
        double period;    // seconds
    };
    const struct {
        const char* file;
        std::vector<Run> runs;
        std::uint64_t moves;
    } streams[] = {
        {"null_sink_callbacks.txt", {{2.5, 0.5}, {0.02, 0.15}, {0.1, 0.15}, {0.2, 0.15}}, 0},
        {"pipewire_pulse_callbacks.txt", {{5.0, 0.5}, {5.0, 0.15}}, 1},
    };
    for (const auto& stream : streams) {
        const auto callbacks = RecordedCallbacks(stream.file);
        ASSERT_GT(callbacks.size(), 1500u) << "the recorded callbacks are missing: " << stream.file;
        for (const Run run : stream.runs) {
            SCOPED_TRACE(std::string(stream.file) + ", first beat at " +
                         std::to_string(run.firstBeat) + " s, every " + std::to_string(run.period) +
                         " s");
            // Each beat is placed as the mixer places it: at the first callback after its reading.
            FrameClock clock(kFrequency, kRate, kBuffer);
            double reading = double(callbacks.front().first) + run.firstBeat * kFrequency;
            std::vector<double> frames;
            for (const auto& [entry, frame] : callbacks) {
                clock.Update(entry, frame);
                for (; reading <= double(entry); reading += run.period * kFrequency)
                    frames.push_back(std::round(clock.PlaceSound(reading)));
            }
            ASSERT_GT(frames.size(), 20u);
            const double mean = (frames.back() - frames.front()) / double(frames.size() - 1);
            for (std::size_t k = 1; k < frames.size(); ++k)
                EXPECT_NEAR(frames[k] - frames[k - 1], mean, 3.0) << "beat " << k; // 0.06 ms
            EXPECT_EQ(clock.Moves(), stream.moves);
        }
    }
}

} // namespace
} // namespace tambrix
