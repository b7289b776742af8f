// The decode cache: a file decoded once, and again when it changed on disk; the bound by bytes,
// with the least recently used leaving first and the current and restored sounds kept; and
// sounds that left, freed only once the mixer no longer reads them. Runs under the sanitizers
// too, where a sound freed too early shows as a use after free in the audio callback.
#include "audio/SoundCache.h"
#include "audio/SoundServiceProbe.h"
#include "platform/core/SteadyClock.h"
#include "resources/RiffBytes.h"
#include "tests/support/AwaitCondition.h"
#include "tests/support/TempProgramDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

TEST(SoundCache, LeastRecentlyUsedLeaveFirstAndTheKeptOnesStay) {
    // Each entry costs its 4000 bytes of samples and a little bookkeeping: three fit.
    SoundCache cache(3 * 4600);
    const FileStamp stamp{true, 1, 1, 1};
    std::vector<std::string> decoded;
    auto fetch = [&](const std::string& path, std::size_t samples = 1000) {
        return cache.Fetch(path, stamp, [&] {
            decoded.push_back(path);
            return std::make_unique<MixerSound>(MixerSound{1, std::vector<float>(samples)});
        });
    };
    auto evicted = [&] { return cache.TakeEvicted().size(); };

    const MixerSound* a = fetch("a");
    fetch("b");
    fetch("c");
    EXPECT_EQ(fetch("a"), a); // cached: not decoded again, and now the most recent
    EXPECT_EQ(decoded, (std::vector<std::string>{"a", "b", "c"}));
    fetch("d"); // b was used least recently
    EXPECT_EQ(evicted(), 1u);
    fetch("b"); // decoded again; c leaves
    EXPECT_EQ(decoded.back(), "b");
    EXPECT_EQ(evicted(), 1u);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_LE(cache.Bytes(), cache.MaxBytes());

    // The current and the restored sound stay, however long unused.
    cache.KeepCurrent("a");
    cache.KeepRestored("d");
    for (const char* path : {"e", "f", "g", "h"})
        fetch(path);
    EXPECT_EQ(evicted(), 4u);
    decoded.clear();
    fetch("a");
    fetch("d");
    EXPECT_TRUE(decoded.empty());

    // A sound larger than the whole bound stays while it is the latest one fetched.
    const MixerSound* big = fetch("big", 100000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->samples.size(), 100000u);
    fetch("i");
    EXPECT_EQ(decoded, (std::vector<std::string>{"big", "i"}));
    EXPECT_LE(cache.Bytes(), cache.MaxBytes());

    // Another stamp is another file: decoded again, the old sound leaves.
    evicted();
    decoded.clear();
    cache.Fetch("a", FileStamp{true, 2, 1, 1}, [&] {
        decoded.push_back("a");
        return std::make_unique<MixerSound>(MixerSound{1, std::vector<float>(10)});
    });
    EXPECT_EQ(decoded.size(), 1u);
    EXPECT_EQ(evicted(), 1u);
}

class CachedFiles : public ::testing::Test {
protected:
    // A 48 kHz mono file of `frames` frames, each of value `value`.
    std::string Write(const std::string& name, std::size_t frames, std::int16_t value) {
        const auto bytes = riff::Pcm16WavImage(48000, 1, std::vector<std::int16_t>(frames, value));
        dir_.Write(name, std::string(bytes.begin(), bytes.end()));
        return dir_.File(name);
    }
    std::unique_ptr<SoundService> OpenService(std::size_t cacheBytes = 96u << 20) {
        SoundServiceOptions options;
        options.rate = 48000;
        options.cacheBytes = cacheBytes;
        auto service = SoundService::Open(clock_, options);
        EXPECT_TRUE(SoundServiceProbe(*service).AwaitDevice())
            << "the dummy audio driver should always open";
        return service;
    }

    test::TempProgramDir dir_;
    SteadyClock clock_;
};

TEST_F(CachedFiles, AChangedFileDecodesAgain) {
    auto service = OpenService();
    SoundServiceProbe probe(*service);
    ASSERT_EQ(probe.Rate(), 48000);
    const std::string path = Write("a.wav", 100, 8192);
    const MixerSound* first = &probe.SoundForFile(path);
    ASSERT_EQ(first->Frames(), 100u);
    EXPECT_EQ(&probe.SoundForFile(path), first) << "an unchanged file was decoded again";

    // Longer: another size.
    Write("a.wav", 200, 8192);
    EXPECT_EQ(probe.SoundForFile(path).Frames(), 200u);

    // The same size, other samples, another modification time.
    Write("a.wav", 200, -8192);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
    EXPECT_EQ(probe.SoundForFile(path).samples.front(), -0.25f);

    // Replaced by another file of the same size and time.
    const auto time = fs::last_write_time(path);
    const std::string other = Write("other.wav", 200, 4096);
    fs::last_write_time(other, time);
    fs::rename(other, path);
    EXPECT_EQ(probe.SoundForFile(path).samples.front(), 0.125f);

    // Gone: the fallback sound; back again: decoded.
    fs::remove(path);
    EXPECT_EQ(&probe.SoundForFile(path), &probe.Fallback());
    Write("a.wav", 50, 8192);
    EXPECT_EQ(probe.SoundForFile(path).Frames(), 50u);
}

TEST_F(CachedFiles, SoundsThatLeftAreFreedOnceTheMixerLetsGoOfThem) {
    // Less room than a sound of a second takes: every new choice pushes the previous one out
    // while it still plays.
    auto service = OpenService(300'000);
    SoundServiceProbe probe(*service);
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(
            Write("s" + std::to_string(i) + ".wav", 48000, std::int16_t(1000 * (i + 1))));
    for (int round = 0; round < 40; ++round) {
        const std::uint64_t callbacks = probe.Stats().callbacks;
        service->player.PlayFile(paths[std::size_t(round) % paths.size()], clock_.Counter());
        EXPECT_LE(probe.Cache().Count(), 2u);
        // The audio thread renders between two choices: each sound leaves while the mixer has it.
        ASSERT_TRUE(test::AwaitCondition([&] { return probe.Stats().callbacks > callbacks; }));
    }
    // The timer frees what the mixer has let go of.
    EXPECT_TRUE(test::AwaitCondition([&] {
        service->device.Tick();
        return probe.RetiredCount() == 0;
    }));
}

} // namespace
} // namespace tambrix
