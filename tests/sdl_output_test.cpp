// The real SDL2 output path: a Start with the real beat loop writes the click's samples through
// SDL's disk driver; without a device every call still returns.
#include "audio/SoundServiceProbe.h"
#include "beats/BeatOutput.h"
#include "beats/EmbeddedClick.h"
#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "engine/Tempo.h"
#include "platform/controls/WindowEventPump.h"
#include "platform/core/SteadyClock.h"
#include "tests/support/AwaitCondition.h"
#include "tests/support/TempProgramDir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

// The window's side of a run: a tempo field, and a stop after `beats` beats.
class Hooks : public RunHooks {
public:
    Hooks(MetronomeState& state, BeatSound& sound, std::string tempo, int beats)
        : state_(state), sound_(sound), tempo_(std::move(tempo)), beats_(beats) {}
    std::string TempoText() override { return tempo_; }
    void SetReadout(const std::string& text) override { readout = text; }
    void FocusStopButton() override {}
    void BeatDue(std::int64_t beatReading) override {
        tambrix::SoundOneBeat(state_, sound_, beatReading);
        readings.push_back(beatReading);
        if (int(readings.size()) == beats_)
            state_.StopRequested = true;
    }

    std::string readout;
    std::vector<std::int64_t> readings;

private:
    MetronomeState& state_;
    BeatSound& sound_;
    std::string tempo_;
    int beats_;
};

std::vector<std::size_t> Occurrences(const std::vector<float>& haystack,
                                     const std::vector<float>& needle, std::size_t step) {
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); at += step)
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + std::ptrdiff_t(at)))
            found.push_back(at);
    return found;
}

// A folder of this test program's own for what SDL's disk driver and the beat log write.
const test::TempProgramDir& Scratch() {
    static const test::TempProgramDir folder;
    return folder;
}

// Sends the next device's output to a fresh file through SDL's disk driver.
fs::path UseDiskDriver() {
    const fs::path file = Scratch().File("disk.raw");
    fs::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    return file;
}

// What the disk driver wrote (once its device is closed), as samples; the file goes.
std::vector<float> TakeDiskOutput(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    fs::remove(file);
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Waits until the device in use has called back often enough to be past any start-up burst (six
// or so callbacks at once): its stream flows, and the frame clock learns from it.
bool AwaitFlowingStream(SoundServiceProbe& probe) {
    constexpr std::uint64_t kPastTheBurst = 12;
    return test::AwaitCondition([&] { return probe.Stats().callbacks >= kPastTheBurst; });
}

// What the beat log holds, read once the service that wrote it has closed; the file goes.
struct BeatLogFile {
    std::vector<std::int64_t> submitted;
    std::vector<std::int64_t> requestFrames; // of the requests that were placed
    std::size_t callbacks = 0, requests = 0;
    std::string priority, stats;
};

BeatLogFile ReadBeatLog(const fs::path& path) {
    BeatLogFile log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag, kind;
        words >> tag;
        if (tag == "submit") {
            std::int64_t reading = 0;
            words >> reading;
            log.submitted.push_back(reading);
        }
        if (tag == "request") {
            std::int64_t reading = 0, frame = 0;
            words >> reading >> kind >> frame;
            if (kind == "frame")
                log.requestFrames.push_back(frame);
        }
        log.callbacks += tag == "callback";
        log.requests += tag == "request";
        if (tag == "priority")
            log.priority = line;
        if (tag == "stats")
            log.stats = line;
    }
    in.close();
    fs::remove(path);
    return log;
}

TEST(SdlOutput, StartWritesTheClickAtEveryBeatThroughTheDiskDriver) {
    const fs::path file = UseDiskDriver();
    const fs::path logFile = Scratch().File("start.log");

    SteadyClock clock;
    WindowEventPump pump;
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    InitialTempo(state);
    std::vector<float> click;
    std::vector<std::int64_t> readings;
    int channels = 0;
    {
        SoundServiceOptions options;
        options.beatLog = std::make_shared<BeatLog>(logFile.string());
        auto service = SoundService::Open(clock, options);
        SoundServiceProbe probe(*service);
        probe.AwaitDevice();
        ASSERT_TRUE(probe.HasDevice());
        channels = probe.Channels();
        click = probe.SoundForImage(state.ClickImage)->samples;
        ASSERT_TRUE(AwaitFlowingStream(probe)); // the device runs before a beat

        Hooks hooks(state, service->player, "240", 3);
        RunBeats(state, TimeAndEvents{&clock, &pump}, hooks, ".");
        readings = hooks.readings;
        service->device.PlayOut(); // the last click is written
    }
    ASSERT_EQ(readings.size(), 3u);
    const std::vector<float> out = TakeDiskOutput(file);
    const BeatLogFile log = ReadBeatLog(logFile);
    EXPECT_EQ(log.submitted, readings);

    // The click as the service converted it, exactly, once per beat, as far apart as the frames
    // that the mixer chose for the beats. (The disk driver writes a buffer of silence whenever
    // the device is paused, so the file's first frame is the mixer's only up to whole buffers;
    // how far apart the frames are depends on the disk driver's rough time.)
    const auto found = Occurrences(out, click, std::size_t(channels));
    ASSERT_EQ(found.size(), 3u);
    ASSERT_EQ(log.requestFrames.size(), 3u);
    const std::int64_t shift = std::int64_t(found[0]) / channels - log.requestFrames[0];
    EXPECT_GE(shift, 0);
    for (std::size_t k = 1; k < found.size(); ++k)
        EXPECT_EQ(std::int64_t(found[k]) / channels - shift, log.requestFrames[k]) << "beat " << k;
    // Nothing else was written: the output is silent outside the three clicks.
    std::size_t loud = 0;
    for (float v : out)
        loud += v != 0.0f;
    std::size_t clickLoud = 0;
    for (float v : click)
        clickLoud += v != 0.0f;
    EXPECT_EQ(loud, 3 * clickLoud);
}

// The program closes its device right after the drain: what was asked for before must be in the
// output whole, although it starts only a fixed latency after its reading.
TEST(SdlOutput, PlayOutReturnsOnlyOnceTheSoundsAskedForWereRendered) {
    const fs::path file = UseDiskDriver();
    SteadyClock clock;
    std::vector<float> beep;
    {
        auto service = SoundService::Open(clock);
        SoundServiceProbe probe(*service);
        probe.AwaitDevice();
        ASSERT_TRUE(probe.HasDevice());
        beep = probe.BeepSound().samples;
        ASSERT_TRUE(AwaitFlowingStream(probe));
        service->device.PlayOut(); // nothing asked for yet: nothing to wait for
        service->player.Beep(clock.Counter());
        service->device.PlayOut();
    }
    const std::vector<float> out = TakeDiskOutput(file);
    EXPECT_EQ(Occurrences(out, beep, 1).size(), 1u);
}

TEST(SdlOutput, BeatLogHoldsEveryReadingTheFramesAndThePriorityOnceTheServiceCloses) {
    const fs::path log = Scratch().File("beats.log");
    fs::remove(log);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SteadyClock clock;
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    std::vector<std::int64_t> readings;
    std::string priority;
    {
        SoundServiceOptions options;
        options.beatLog = std::make_shared<BeatLog>(log.string());
        auto service = SoundService::Open(clock, options);
        SoundServiceProbe probe(*service);
        probe.AwaitDevice();
        ASSERT_TRUE(probe.HasDevice());
        for (std::uint64_t beat = 1; beat <= 3; ++beat) {
            readings.push_back(clock.Counter());
            service->player.PlayImage(state.ClickImage, readings.back());
            // Beats apart, as in a run: the next one comes once the mixer has dealt with this one.
            ASSERT_TRUE(test::AwaitCondition([&] {
                const Mixer::Stats stats = probe.Stats();
                return stats.placed + stats.passed == beat;
            }));
        }
        service->device.PlayOut(); // every request has been played (or left out)
        // What the audio thread got on its first callback, as the log will say.
        priority = "priority " + probe.AudioPriority().Describe();
        EXPECT_FALSE(fs::exists(log)); // nothing is written while the device runs
    }
    const BeatLogFile written = ReadBeatLog(log);
    EXPECT_EQ(written.submitted, readings);
    EXPECT_GT(written.callbacks, 0u);
    EXPECT_EQ(written.requests, 3u);
    EXPECT_EQ(written.priority, priority);
    // The device's final counts: every beat placed or left out, none lost.
    std::istringstream counts(written.stats);
    std::string word;
    unsigned long long statsCallbacks = 0, placed = 0, passed = 0;
    counts >> word >> word >> statsCallbacks >> word >> placed >> word >> passed;
    EXPECT_EQ(written.stats.rfind("stats callbacks ", 0), 0u) << written.stats;
    EXPECT_GE(statsCallbacks, written.callbacks);
    EXPECT_EQ(placed + passed, 3u) << written.stats;
}
// Calls Tick, as the window's timer does, until `done` holds.
bool MaintainUntil(SoundService& service, const std::function<bool()>& done) {
    return test::AwaitCondition([&] {
        service.device.Tick();
        return done();
    });
}

SoundServiceOptions QuickReopening() {
    SoundServiceOptions options;
    options.reopenSeconds = 0.05;
    return options;
}

// Without a device every call returns at once (a crash or a hang fails this test), and none of
// those requests is played once a device has come.
TEST(SdlOutput, WithoutADeviceEveryCallReturnsAndNoneSoundsLater) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SteadyClock clock;
    auto service = SoundService::Open(clock);
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    EXPECT_FALSE(probe.HasDevice());
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    for (int i = 0; i < 1000; ++i) {
        service->player.PlayImage(state.ClickImage, clock.Counter());
        service->player.PlayFile("/no/such/file.wav", clock.Counter());
        service->player.Beep(clock.Counter());
    }
    service->device.PlayOut();

    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.HasDevice(); }));
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.Stats().callbacks >= 10; }));
    EXPECT_EQ(probe.Stats().placed, 0u);
    EXPECT_EQ(probe.Stats().passed, 0u); // not even handed on too late
}

TEST(SdlOutput, ADeviceMissingAtStartUpIsOpenedOnceOneCanBe) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SteadyClock clock;
    auto service = SoundService::Open(clock, QuickReopening());
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    ASSERT_FALSE(probe.HasDevice());
    // Attempts go on, at their pace, and fail: three more.
    int attempts = 0;
    bool opening = false;
    ASSERT_TRUE(MaintainUntil(*service, [&] {
        const bool nowOpening = probe.State() == DeviceKeeper::State::Opening;
        attempts += nowOpening && !opening ? 1 : 0;
        opening = nowOpening;
        return attempts == 3 && !opening;
    }));
    EXPECT_FALSE(probe.HasDevice());

    probe.AwaitDevice(); // no attempt runs while the environment changes
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.HasDevice(); }));
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    // Decoded ahead, as a run's sound is: the beat then reaches the device well within its
    // latency, also on a slow machine.
    probe.SoundForImage(state.ClickImage);
    service->player.PlayImage(state.ClickImage, clock.Counter());
    service->device.PlayOut();
    EXPECT_EQ(probe.Stats().placed, 1u) << probe.Stats().passed << " passed";
}

// An idle device rests (is closed); a beat then wakes it and sounds once it has opened, and a
// run under way keeps it open however long it stays silent.
TEST(SdlOutput, AnIdleDeviceRestsABeatWakesItAndSoundsAndARunKeepsItOpen) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SteadyClock clock;
    SoundServiceOptions options = QuickReopening();
    options.restSeconds = 0.2;
    auto service = SoundService::Open(clock, options);
    SoundServiceProbe probe(*service);
    ASSERT_TRUE(probe.AwaitDevice());
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.Resting(); }));
    EXPECT_FALSE(probe.HasDevice());

    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    service->player.PlayImage(state.ClickImage, clock.Counter());
    EXPECT_FALSE(probe.Resting());
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.HasDevice(); }));
    service->device.PlayOut();
    EXPECT_EQ(probe.Stats().placed, 1u) << probe.Stats().passed << " passed";

    // The rest time passes three times over on the keeper's clock while a run holds the device:
    // that time is what is tested.
    service->player.RunBegins();
    const std::int64_t heldUntil =
        clock.Counter() + std::int64_t(3 * options.restSeconds * double(clock.CounterFrequency()));
    ASSERT_TRUE(MaintainUntil(*service, [&] { return clock.Counter() >= heldUntil; }));
    EXPECT_TRUE(probe.HasDevice());
    service->player.RunEnds();
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.Resting(); }));

    service->device.UserActive(); // the user is back: the device opens before any beat
    ASSERT_TRUE(MaintainUntil(*service, [&] { return probe.HasDevice(); }));
}

// The disk driver reports its device lost when its file cannot take what it writes (/dev/full);
// the device opened again writes into a file that can, and sounds play there.
TEST(SdlOutput, ALostDeviceIsOpenedAgainWithAFreshFrameClockAndSoundsThere) {
    const fs::path file = Scratch().File("reopen.raw");
    fs::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    SteadyClock clock;
    MetronomeState state;
    state.ClickImage = EmbeddedClickImage().data();
    std::vector<float> click;
    int channels = 0;
    {
        auto service = SoundService::Open(clock, QuickReopening());
        SoundServiceProbe probe(*service);
        probe.AwaitDevice();
        ASSERT_TRUE(probe.HasDevice());
        channels = probe.Channels();
        const MixerSound* prepared = probe.SoundForImage(state.ClickImage);
        click = prepared->samples;

        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        bool lost = false;
        ASSERT_TRUE(MaintainUntil(*service, [&] {
            lost = lost || !probe.HasDevice();
            return lost && probe.HasDevice();
        }));
        // The same format: the sounds prepared before are kept.
        EXPECT_EQ(probe.SoundForImage(state.ClickImage), prepared);
        EXPECT_LT(probe.Stats().callbacks, 50u); // a new mixer, learning from its first callback

        ASSERT_TRUE(AwaitFlowingStream(probe));
        service->player.PlayImage(state.ClickImage, clock.Counter());
        service->device.PlayOut(); // the click is written
        EXPECT_EQ(probe.Stats().placed, 1u);
    }
    EXPECT_EQ(Occurrences(TakeDiskOutput(file), click, std::size_t(channels)).size(), 1u);
}

} // namespace
} // namespace tambrix
