// The device keeper: its states and the events that move them, as a table against a fake opener;
// the beats that come while a device opens; and the end, whatever the sound server does.
#include "audio/DeviceKeeper.h"
#include "audio/SoundServiceProbe.h"
#include "beats/EmbeddedClick.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/SimulatedStream.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tambrix {
namespace {

using State = DeviceKeeper::State;
using test::FakeOpener;

constexpr std::int64_t kSecond = 1'000'000'000;

// Virtual time for the window's thread, as in the other tests. The keeper's threads run in real
// time: before virtual time moves on, a sleep waits until each of them has ended or is held up by
// the fake sound server, so that the end, which sleeps while it waits for its thread, finds it
// done whenever the server answered, however slow the machine.
class KeeperClock final : public test::VirtualClock {
public:
    explicit KeeperClock(FakeOpener& opener) : VirtualClock(1'000), opener_(opener) {}
    void SleepUntilCounter(std::int64_t reading) override {
        EXPECT_TRUE(opener_.AwaitThreadsSettled()) << "a keeper's thread neither ends nor waits";
        VirtualClock::SleepUntilCounter(reading);
    }

private:
    FakeOpener& opener_;
};

// The one who plays on the device: records what the keeper hands over.
class RecordingUser final : public DeviceKeeper::User {
public:
    void TookOver() override { ++tookOver; }
    void Play(const BeatCue& beat) override { played.push_back(beat.reading); }
    void FreeRetired() override {}

    int tookOver = 0;
    std::vector<std::int64_t> played;
};

// A keeper on a fake opener, and the ways to bring it into each state. Each way ends with no
// attempt running (but Opening and a rest whose close is held up), and with the calls forgotten.
struct Keeper {
    Keeper() {
        DeviceOptions options;
        options.restSeconds = 30.0;
        options.reopenSeconds = 1.0;
        keeper = std::make_unique<DeviceKeeper>(clock, opener->Handle(), options, nullptr, user);
    }
    ~Keeper() { opener->Release(); }

    void Settle() {
        opener->Release();
        keeper->AwaitAttempt();
    }
    void Forget() { opener->TakeCalls(); }

    void ReachOpen() {
        keeper->Start();
        Settle();
        Forget();
    }
    void ReachMissing() {
        opener->SetOpens(false);
        keeper->Start();
        Settle();
        opener->SetOpens(true);
        Forget();
    }
    // An opening under way, held up by the sound server.
    void ReachOpening() {
        opener->Hold();
        keeper->Start();
        opener->AwaitCall("open");
        Forget();
    }
    void ReachResting() {
        ReachOpen();
        clock.Advance(30 * kSecond);
        keeper->Tick();
        Settle();
        Forget();
    }
    // Resting, but the idle device's close is held up by the sound server.
    void ReachRestingWhileClosing() {
        ReachOpen();
        opener->Hold();
        clock.Advance(30 * kSecond);
        keeper->Tick();
        opener->AwaitCall("close");
        Forget();
    }

    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    KeeperClock clock{*opener};
    RecordingUser user;
    std::unique_ptr<DeviceKeeper> keeper;
};

const MixerSound kSound{1, std::vector<float>(10, 0.5f)};

TEST(DeviceKeeper, TransitionTable) {
    using Calls = std::vector<std::string>;
    using Step = std::function<void(Keeper&)>;
    const Step fromStart = [](Keeper&) {};
    const Step open = &Keeper::ReachOpen;
    const Step missing = &Keeper::ReachMissing;
    const Step opening = &Keeper::ReachOpening;
    const Step resting = &Keeper::ReachResting;
    const Step restingWhileClosing = &Keeper::ReachRestingWhileClosing;
    const auto after = [](double seconds, Step event) {
        return [seconds, event](Keeper& k) {
            k.clock.Advance(std::int64_t(seconds * double(kSecond)));
            event(k);
        };
    };
    const Step tick = [](Keeper& k) { k.keeper->Tick(); };
    const Step lostTick = [](Keeper& k) {
        k.opener->SetLost(true);
        k.keeper->Tick();
        k.opener->SetLost(false);
    };
    const Step attemptEnds = [](Keeper& k) { k.Settle(); };
    const Step userActive = [](Keeper& k) { k.keeper->UserActive(); };
    const Step beat = [](Keeper& k) { k.keeper->BeatWanted(BeatCue{}); };
    const Step runBegins = [](Keeper& k) { k.keeper->RunBegins(); };
    const Step close = [](Keeper& k) {
        k.opener->Release();
        EXPECT_TRUE(k.keeper->Close());
    };

    struct Row {
        const char* name;
        Step reach;
        State from;
        Step event;
        State to;      // while the attempts that the event started are held up
        Calls calls;   // what those attempts did, once they have ended
        State settled; // the state then
    } rows[] = {
        {"the start opens the default device",
         fromStart,
         State::NotStarted,
         [](Keeper& k) { k.keeper->Start(); },
         State::Opening,
         {"open", "start"},
         State::Open},
        {"never started: the first tick opens the default device",
         fromStart,
         State::NotStarted,
         tick,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"never started: a beat opens it, and is kept",
         fromStart,
         State::NotStarted,
         beat,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"never started: a run opens it",
         fromStart,
         State::NotStarted,
         runBegins,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"never started: the user about waits for the tick",
         fromStart,
         State::NotStarted,
         userActive,
         State::NotStarted,
         {},
         State::NotStarted},
        {"an opening that gives a device ends in Open",
         opening,
         State::Opening,
         attemptEnds,
         State::Open,
         {"start"},
         State::Open},
        {"an opening that gives none ends in Missing",
         [](Keeper& k) {
             k.opener->SetOpens(false);
             k.ReachOpening();
         },
         State::Opening,
         attemptEnds,
         State::Missing,
         {},
         State::Missing},
        {"a missing device is not tried again within a second",
         missing,
         State::Missing,
         after(0.9, tick),
         State::Missing,
         {},
         State::Missing},
        {"a missing device is tried again a second later",
         missing,
         State::Missing,
         after(1.0, tick),
         State::Opening,
         {"open", "start"},
         State::Open},
        {"a missing device stays missing for a beat",
         missing,
         State::Missing,
         beat,
         State::Missing,
         {},
         State::Missing},
        {"a lost device closes, and a new one opens when one is due",
         open,
         State::Open,
         after(1.0, lostTick),
         State::Opening,
         {"close", "open", "start"},
         State::Open},
        {"a lost device closes, and none opens before one is due",
         open,
         State::Open,
         lostTick,
         State::Lost,
         {"close"},
         State::Missing},
        {"an idle device rests after the rest time",
         open,
         State::Open,
         after(30.0, tick),
         State::Resting,
         {"close"},
         State::Resting},
        {"an idle device does not rest before",
         open,
         State::Open,
         after(29.9, tick),
         State::Open,
         {},
         State::Open},
        {"a run keeps the device",
         [](Keeper& k) {
             k.ReachOpen();
             k.keeper->RunBegins();
         },
         State::Open,
         after(60.0, tick),
         State::Open,
         {},
         State::Open},
        {"the run's end starts the rest time anew",
         [](Keeper& k) {
             k.ReachOpen();
             k.keeper->RunBegins();
             k.clock.Advance(60 * kSecond);
             k.keeper->RunEnds();
         },
         State::Open,
         after(29.9, tick),
         State::Open,
         {},
         State::Open},
        {"a sound not yet played keeps the device",
         [](Keeper& k) {
             k.ReachOpen();
             k.keeper->Submit(&kSound, k.clock.Counter(), Mixer::Mode::Replace);
         },
         State::Open,
         after(60.0, tick),
         State::Open,
         {},
         State::Open},
        {"a resting device stays closed",
         resting,
         State::Resting,
         after(60.0, tick),
         State::Resting,
         {},
         State::Resting},
        {"the user wakes a resting device",
         resting,
         State::Resting,
         userActive,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"a beat wakes a resting device",
         resting,
         State::Resting,
         beat,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"a run wakes a resting device",
         resting,
         State::Resting,
         runBegins,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"a wake during the rest's close opens once the close has ended",
         restingWhileClosing,
         State::Resting,
         userActive,
         State::Opening,
         {"open", "start"},
         State::Open},
        {"the end closes the device in use",
         open,
         State::Open,
         close,
         State::Closed,
         {"close", "shutdown"},
         State::Closed},
        {"the end during an opening closes what it opened",
         opening,
         State::Opening,
         close,
         State::Closed,
         {"start", "close", "shutdown"},
         State::Closed},
        {"the end of a missing device ends the audio system",
         missing,
         State::Missing,
         close,
         State::Closed,
         {"shutdown"},
         State::Closed},
        {"nothing opens after the end",
         [](Keeper& k) {
             k.ReachOpen();
             k.opener->Release();
             k.keeper->Close();
             k.Forget();
         },
         State::Closed,
         after(5.0, userActive),
         State::Closed,
         {},
         State::Closed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Keeper k;
        row.reach(k);
        ASSERT_EQ(k.keeper->CurrentState(), row.from);
        // The fake sound server answers no attempt that the event starts before Settle lets it:
        // an attempt that ended at once would otherwise be finished within the event itself.
        k.opener->Hold();
        row.event(k);
        EXPECT_EQ(k.keeper->CurrentState(), row.to);
        k.Settle();
        EXPECT_EQ(k.opener->TakeCalls(), row.calls);
        EXPECT_EQ(k.keeper->CurrentState(), row.settled);
    }
}

TEST(DeviceKeeper, BeatsThatComeWhileADeviceOpensAreHandedOverInOrderWithTheirReadings) {
    {
        Keeper k;
        k.ReachOpening();
        for (std::int64_t reading : {5, 7, 11})
            k.keeper->BeatWanted(BeatCue{BeatCue::Sound::Beep, nullptr, {}, reading});
        EXPECT_TRUE(k.user.played.empty());
        k.Settle();
        EXPECT_EQ(k.user.tookOver, 1);
        EXPECT_EQ(k.user.played, (std::vector<std::int64_t>{5, 7, 11}));
    }
    { // Never started: the first beat opens the device, and sounds on it.
        Keeper k;
        k.keeper->BeatWanted(BeatCue{BeatCue::Sound::Beep, nullptr, {}, 5});
        k.Settle();
        EXPECT_EQ(k.user.played, (std::vector<std::int64_t>{5}));
    }
    { // More than the room: the first ones are kept, the rest counted as dropped.
        Keeper k;
        k.ReachOpening();
        for (std::size_t beat = 0; beat < DeviceKeeper::kKeptRoom + 3; ++beat)
            k.keeper->BeatWanted(BeatCue{});
        k.Settle();
        EXPECT_EQ(k.user.played.size(), DeviceKeeper::kKeptRoom);
        EXPECT_EQ(k.keeper->Stats().dropped, 3u);
    }
    { // The attempt's end is told from its own thread; the wake it brings hands them over.
        Keeper k;
        std::atomic<int> told{0};
        std::thread::id toldOn;
        k.keeper->TellWhenAttemptsEnd([&] {
            toldOn = std::this_thread::get_id();
            ++told;
        });
        k.ReachOpening();
        k.keeper->BeatWanted(BeatCue{BeatCue::Sound::Beep, nullptr, {}, 5});
        k.opener->Release();
        for (int wait = 0; wait < 10'000 && told == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(told, 1);
        EXPECT_NE(toldOn, std::this_thread::get_id());
        EXPECT_TRUE(k.user.played.empty());
        k.keeper->AttemptEnded();
        EXPECT_EQ(k.keeper->CurrentState(), State::Open);
        EXPECT_EQ(k.user.played, (std::vector<std::int64_t>{5}));
    }
    { // No device opens: none of them sounds, then or later.
        Keeper k;
        k.opener->SetOpens(false);
        k.ReachOpening();
        k.keeper->BeatWanted(BeatCue{});
        k.Settle();
        ASSERT_EQ(k.keeper->CurrentState(), State::Missing);
        k.opener->SetOpens(true);
        k.clock.Advance(kSecond);
        k.keeper->Tick();
        k.Settle();
        EXPECT_EQ(k.user.tookOver, 1);
        EXPECT_TRUE(k.user.played.empty());
    }
}

// The sound service on a fake device, whose mixer the test renders as the audio thread would:
// callbacks one buffer apart from `firstEntry` on. Returns where the embedded click starts in
// the output.
std::vector<std::int64_t> RenderAndFindClicks(SoundServiceProbe& probe, std::int64_t firstEntry,
                                              double seconds) {
    Mixer* mixer = probe.MixerInUse();
    const std::vector<float>& click = probe.SoundForImage(EmbeddedClickImage().data())->samples;
    test::SimulatedStream stream(test::StreamDescription().Format(
        FakeOpener::kRate, FakeOpener::kBufferFrames, FakeOpener::kFrequency, firstEntry));
    std::vector<float> out;
    const auto callbacks = int(seconds * FakeOpener::kRate / FakeOpener::kBufferFrames);
    for (int k = 0; k < callbacks; ++k) {
        const auto callback = stream.Next();
        out.resize(out.size() + FakeOpener::kBufferFrames);
        mixer->Render(out.data() + callback.frame, FakeOpener::kBufferFrames, callback.entry);
    }
    std::vector<std::int64_t> found;
    for (std::size_t at = 0; at + click.size() <= out.size(); ++at)
        if (std::equal(click.begin(), click.end(), out.begin() + std::ptrdiff_t(at)))
            found.push_back(std::int64_t(at));
    return found;
}

TEST(DeviceKeeper, TwoBeatsDuringAWakeBothSoundInOrderEachAtItsOwnReading) {
    // Two clicks come while a resting device wakes, `apart` from each other; the device is there
    // right after the second. When the stream flows before the first one's latency has passed,
    // each sounds at the frame its reading asks for; when it flows later, the first sounds as it
    // starts to flow and the second as far after it as their readings are apart.
    struct Case {
        const char* name;
        std::int64_t apart; // ns
        bool onTime;
    } cases[] = {{"a quick wake", 50'000'000, true}, {"a slow wake", 150'000'000, false}};
    for (const auto& [name, apart, onTime] : cases) {
        SCOPED_TRACE(name);
        auto opener = std::make_shared<FakeOpener>();
        KeeperClock clock(*opener);
        SoundServiceOptions options;
        options.restSeconds = 30.0;
        auto service = SoundService::Open(clock, options, opener->Handle());
        SoundServiceProbe probe(*service);
        ASSERT_TRUE(probe.AwaitDevice());
        clock.Advance(30 * kSecond);
        service->device.Tick();
        probe.AwaitDevice();
        ASSERT_TRUE(probe.Resting());

        opener->Hold();
        const std::uint8_t* click = EmbeddedClickImage().data();
        const std::int64_t first = clock.Counter();
        service->player.PlayImage(click, first);
        clock.Advance(apart);
        const std::int64_t second = clock.Counter();
        service->player.PlayImage(click, second);
        ASSERT_EQ(probe.State(), State::Opening);
        opener->Release();
        ASSERT_TRUE(probe.AwaitDevice());

        const std::int64_t firstEntry = clock.Counter() + 1'000'000;
        const auto frameOf = [&](std::int64_t reading) {
            return (reading + FakeOpener::kLatency - firstEntry) * FakeOpener::kRate /
                   FakeOpener::kFrequency;
        };
        const auto found = RenderAndFindClicks(probe, firstEntry, 1.0);
        ASSERT_EQ(found.size(), 2u);
        if (onTime) {
            EXPECT_NEAR(double(found[0]), double(frameOf(first)), 1.0);
            EXPECT_NEAR(double(found[1]), double(frameOf(second)), 1.0);
        } else {
            // The first frame once the clock knows the stream's pace, at its third callback.
            EXPECT_EQ(found[0], 3 * FakeOpener::kBufferFrames);
            EXPECT_NEAR(double(found[1] - found[0]), double(frameOf(second) - frameOf(first)), 1.0);
        }
        EXPECT_EQ(probe.Stats().passed, 0u);
    }
}

TEST(DeviceKeeper, TheEndWaitsForNoSoundServerBeyondItsBounds) {
    auto opener = std::make_shared<FakeOpener>();
    KeeperClock clock(*opener);
    auto service = SoundService::Open(clock, SoundServiceOptions{}, opener->Handle());
    SoundServiceProbe probe(*service);
    ASSERT_TRUE(probe.AwaitDevice());

    // A stream that asks for no data: what was asked for cannot play out. The drain gives up
    // after a quarter second of the clock's time, sleeping on the clock.
    service->player.PlayImage(EmbeddedClickImage().data(), clock.Counter());
    const std::int64_t drainFrom = clock.Now();
    service->device.PlayOut();
    EXPECT_GE(clock.Now() - drainFrom, 250'000'000);
    EXPECT_LT(clock.Now() - drainFrom, 300'000'000);
    EXPECT_FALSE(clock.SleepTargets().empty());

    // A sound server that does not answer the close: the close is left to itself after its bound.
    opener->Hold();
    const std::int64_t closeFrom = clock.Now();
    EXPECT_FALSE(service->device.Close());
    const double waited = double(clock.Now() - closeFrom) / double(kSecond);
    EXPECT_GE(waited, DeviceKeeper::kLongestCloseSeconds);
    EXPECT_LT(waited, DeviceKeeper::kLongestCloseSeconds + 0.1);
    EXPECT_EQ(probe.State(), State::Closed);
    EXPECT_FALSE(service->device.Close()); // once is enough
    service.reset();                       // no wait either
    opener->AwaitCall("close");
    opener->Release(); // the server answers at last: the left thread ends the audio system
    opener->AwaitCall("shutdown");
}

} // namespace
} // namespace tambrix
