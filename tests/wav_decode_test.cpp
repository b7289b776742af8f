// Decoding WAV files and images, the safe reading of sound files, and what a path with no
// playable WAV gives. Runs under the sanitizers too.
#include "audio/SoundConversion.h"
#include "audio/SoundServiceProbe.h"
#include "audio/WavFile.h"
#include "beats/EmbeddedClick.h"
#include "platform/core/SteadyClock.h"
#include "resources/RiffBytes.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramDir.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

using riff::Put32;

// The WAV format fields come first, so a braced list such as {1, 1, 48000, 16} gives format code
// (1 for PCM, 3 for float), channels, rate and bits. A fifth and a sixth value replace the sizes
// the header claims: {1, 1, 48000, 16, -1, 0x7FFFFF00} keeps the true fmt size and overstates the
// data size.
struct WavSpec : riff::WavFormat {
    std::int64_t fmtSize = -1;  // -1: the true size
    std::int64_t dataSize = -1; // -1: the true size
};

// The claimed sizes travel separately from the bytes, so a header can disagree with what follows
// it.
std::vector<std::uint8_t> MakeWav(const WavSpec& w, const std::vector<std::uint8_t>& data) {
    return riff::WavImage(w, data, w.fmtSize, w.dataSize);
}

// Writes the low `bytes` bytes of each value, least significant first. -16384 in two bytes is
// 0xC000, so it becomes 00 C0. The cast to unsigned comes before the shift so that negative values
// give their two's complement bytes; `bytes` must not exceed 8.
std::vector<std::uint8_t> Le(std::initializer_list<std::int64_t> values, int bytes) {
    std::vector<std::uint8_t> out;
    for (std::int64_t v : values)
        for (int i = 0; i < bytes; ++i)
            out.push_back(std::uint8_t(std::uint64_t(v) >> (8 * i)));
    return out;
}

std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float v : values) {
        std::uint32_t bits;
        // Copies the bit pattern, not the number: 1.0f becomes 0x3F800000.
        std::memcpy(&bits, &v, 4);
        Put32(out, bits);
    }
    return out;
}

TEST(WavDecode, PcmAndFloatFormatsGiveTheirExactValues) {
    const float inf = INFINITY, nan = NAN;
    struct Case {
        const char* name;
        WavSpec spec;
        std::vector<std::uint8_t> data;
        std::vector<float> expected;
    } cases[] = {
        {"8-bit",
         {1, 1, 22050, 8},
         {0, 64, 128, 192, 255},
         {-1.0f, -0.5f, 0.0f, 0.5f, 127.0f / 128}},
        {"16-bit",
         {1, 1, 44100, 16},
         Le({-32768, -16384, 0, 16384, 32767}, 2),
         {-1.0f, -0.5f, 0.0f, 0.5f, 32767.0f / 32768}},
        {"24-bit",
         {1, 1, 48000, 24},
         Le({-8388608, -4194304, 0, 4194304, 8388607}, 3),
         {-1.0f, -0.5f, 0.0f, 0.5f, float(8388607.0 / 8388608)}},
        {"32-bit", {1, 1, 48000, 32}, Le({-2147483648LL, 1073741824, 0}, 4), {-1.0f, 0.5f, 0.0f}},
        {"float",
         {3, 1, 96000, 32},
         Floats({-1.0f, -0.5f, 0.0f, 0.25f, 1.0f}),
         {-1.0f, -0.5f, 0.0f, 0.25f, 1.0f}},
        // Out-of-range float samples are clamped, non-finite ones silenced.
        {"float out of range", {3, 1, 48000, 32}, Floats({2.0f, -inf, nan}), {1.0f, 0.0f, 0.0f}},
        {"16-bit stereo",
         {1, 2, 44100, 16},
         Le({16384, -16384, 0, 8192}, 2),
         {0.5f, -0.5f, 0.0f, 0.25f}},
    };
    // Each integer sample is divided by a power of two, half the range of its width. 8-bit samples
    // are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5, while the wider ones are
    // signed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeWav(MakeWav(c.spec, c.data));
        // Must stop the test here, since the lines below dereference the result.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->rate, int(c.spec.rate));
        EXPECT_EQ(decoded->channels, c.spec.channels);
        // Exact comparison works because every expected value is representable as a float; even
        // 8388607 / 8388608 needs just 24 significant bits.
        EXPECT_EQ(decoded->samples, c.expected);
    }
}

TEST(WavDecode, EmbeddedClickConvertsToTheDeviceFormat) {
    const auto click = DecodeWavImage(EmbeddedClickImage().data());
    ASSERT_TRUE(click.has_value());
    ASSERT_EQ(click->Frames(), 825u);
    EXPECT_EQ(click->samples[0], 50.0f / 128);
    EXPECT_FALSE(DecodeWavImage(nullptr).has_value());

    // The cap of 1,000,000 is far above the result, so the rates alone decide the length.
    const PcmSound out = ConvertSound(*click, 48000, 2, 1'000'000);
    EXPECT_EQ(out.rate, 48000);
    // 39,600,000 / 21739 is about 1821.6, and the partial last frame is rounded up.
    ASSERT_EQ(out.Frames(), 1822u); // 825 frames at 21739 Hz, ceil(825 * 48000 / 21739)
    float high = 0, low = 0;
    for (std::size_t i = 0; i < out.Frames(); ++i) {
        EXPECT_EQ(out.samples[2 * i], out.samples[2 * i + 1]); // mono spread to both channels
        // Looking at the left channel is enough, as the check above has shown the right one equal.
        high = std::max(high, out.samples[2 * i]);
        low = std::min(low, out.samples[2 * i]);
    }
    // Resampling may shift values slightly, so the start and the peaks are compared with a
    // tolerance.
    EXPECT_NEAR(out.samples[0], 50.0f / 128, 0.05);
    EXPECT_NEAR(high, 78.0f / 128, 0.03);
    EXPECT_NEAR(low, -68.0f / 128, 0.03);

    // The same rate copies the samples; a cap cuts the length.
    const PcmSound same = ConvertSound(*click, 21739, 1, 100);
    // std::equal reads as many samples from the click as `same` holds; 100 stays within the
    // click's 825.
    ASSERT_EQ(same.Frames(), 100u);
    EXPECT_TRUE(std::equal(same.samples.begin(), same.samples.end(), click->samples.begin()));
}

class SoundFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Built from a range rather than a C string, so zero bytes in the image are kept.
        return folder_.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Must be declared before dir_, whose initializer calls it: members are initialized in
    // declaration order.
    test::TempProgramDir folder_;
    const fs::path dir_ = folder_.Folder();
};

TEST_F(SoundFiles, ReadingTakesOnlyRegularFilesUpToTheCap) {
    const std::string small = Write("small.wav", std::vector<std::uint8_t>(1000, 7));
    ASSERT_TRUE(ReadSoundFile(small).has_value());
    EXPECT_EQ(ReadSoundFile(small)->size(), 1000u);
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999.
    EXPECT_TRUE(ReadSoundFile(small, 1000).has_value());
    EXPECT_FALSE(ReadSoundFile(small, 999).has_value());
    EXPECT_FALSE(ReadSoundFile(test::DevicePath()).has_value());
    EXPECT_FALSE(ReadSoundFile(dir_.string()).has_value());
    EXPECT_FALSE(ReadSoundFile("").has_value());
}

TEST_F(SoundFiles, NoPlayableWavGivesTheFallbackSound) {
    SteadyClock clock;
    auto service = SoundService::Open(clock);
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    ASSERT_TRUE(probe.HasDevice()) << "the dummy audio driver should always open";

    // Four valid mono frames, reused below for the truncated, the oversized and the playable file.
    const auto good = MakeWav({1, 1, 48000, 16}, Le({1000, 2000, 3000, 4000}, 2));
    std::vector<std::string> bad = {
        Write("truncated.wav", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)),
        Write("huge_fmt.wav", MakeWav({1, 1, 48000, 16, 0x7FFFFFF0}, Le({1, 2, 3}, 2))),
        Write("zero_channels.wav", MakeWav({1, 0, 48000, 16}, Le({1, 2, 3}, 2))),
        Write("zero_rate.wav", MakeWav({1, 1, 0, 16}, Le({1, 2, 3}, 2))),
        Write("odd_bits.wav", MakeWav({1, 1, 48000, 7}, {1, 2, 3})),
        Write("no_samples.wav", MakeWav({1, 1, 48000, 16}, {})),
        Write("text.wav", {'h', 'e', 'l', 'l', 'o'}),
        Write("empty.wav", {}),
        (dir_ / "missing.wav").string(),
        test::DevicePath(),
    };
    // A directory whose name ends like a sound file's.
    fs::create_directory(dir_ / "x.wav");
    bad.push_back((dir_ / "x.wav").string());
    if (test::MakePipe(folder_.File("y.wav")))
        bad.push_back(folder_.File("y.wav")); // opening must not wait for a writer
    // Larger than the cap (sparse: no disk space used).
    const std::string large = Write("large.wav", good);
    // The file still begins with a valid WAV, so its size, one byte past the cap, is what rules it
    // out.
    fs::resize_file(large, kMaxSoundFileBytes + 1);
    bad.push_back(large);

    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        // Compares addresses: the very fallback object must come back, not merely an equal sound.
        EXPECT_EQ(&probe.SoundForFile(path), &probe.Fallback());
        service->player.PlayFile(path, clock.Counter()); // returns, and plays the fallback
    }

    // The counterpart to the loop, which would also pass if every file gave the fallback.
    const MixerSound& played = probe.SoundForFile(Write("good.wav", good));
    EXPECT_NE(&played, &probe.Fallback());
    // The length follows the device's rate: at 44100 Hz, 4 * 44100 / 48000 = 3.675, so 4 frames.
    EXPECT_EQ(played.Frames(), std::size_t(std::ceil(4.0 * probe.Rate() / 48000)));
}

TEST_F(SoundFiles, DataChunkLongerThanTheFileDecodesWhatIsThere) {
    SteadyClock clock;
    auto service = SoundService::Open(clock);
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    // The header claims 0x7FFFFF00 data bytes but just 8 follow, which makes four 16-bit mono
    // frames.
    const std::string path = Write(
        "long_data.wav", MakeWav({1, 1, 48000, 16, -1, 0x7FFFFF00}, Le({100, 200, 300, 400}, 2)));
    const MixerSound& s = probe.SoundForFile(path);
    ASSERT_NE(&s, &probe.Fallback());
    EXPECT_EQ(s.Frames(), std::size_t(std::ceil(4.0 * probe.Rate() / 48000)));
}

TEST(FallbackAndBeep, AreDistinctFromEachOtherAndFromTheClick) {
    SteadyClock clock;
    auto service = SoundService::Open(clock);
    SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    ASSERT_TRUE(probe.HasDevice());
    const MixerSound* click = probe.SoundForImage(EmbeddedClickImage().data());
    // The pointer can be null, and it is dereferenced below.
    ASSERT_NE(click, nullptr);
    EXPECT_NE(click, &probe.Fallback());
    const MixerSound& beep = probe.BeepSound();
    const MixerSound& fallback = probe.Fallback();
    // An empty sound would still differ from the others, so the lengths are checked before the
    // samples.
    EXPECT_GT(beep.Frames(), 0u);
    EXPECT_GT(fallback.Frames(), 0u);
    EXPECT_NE(beep.samples, fallback.samples);
    EXPECT_NE(click->samples, fallback.samples);
    EXPECT_NE(click->samples, beep.samples);
}

} // namespace
} // namespace tambrix
