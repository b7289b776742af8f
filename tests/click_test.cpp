// The embedded click's image and how one beat is sounded.
#include "beats/BeatOutput.h"
#include "beats/EmbeddedClick.h"
#include "engine/MetronomeState.h"
#include "tests/support/RecordingSound.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace tambrix {
namespace {

using test::RecordingSound;

// Checks two things: the bytes of the embedded WAV image, and the single sound call that one beat
// produces. The image tests decode the header by hand with the little-endian readers, then treat
// everything from byte 44 on as samples and measure the shape of the knock. The beat tests fill a
// MetronomeState, let the beat code play into a RecordingSound, and inspect the one call it
// stored, so no audio device takes part.
std::uint32_t Le32(const std::uint8_t* p) {
    // The first three bytes promote to int and cannot reach its sign bit, but the top byte can. It
    // is made unsigned before the shift so that a value of 128 or more does not overflow.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

TEST(EmbeddedClick, ImageHeaderIsExactlyTheDocumentedOne) {
    const auto image = EmbeddedClickImage();
    // 44 header bytes, 825 samples and one pad byte make 870. This must be an ASSERT, because the
    // reads below go up to index 869.
    ASSERT_EQ(image.size(), 870u);
    const std::uint8_t* p = image.data();
    EXPECT_EQ(0, std::memcmp(p, "RIFF", 4));
    // The RIFF size leaves out the first 8 bytes of the image: 870 - 8 = 862, pad byte included.
    EXPECT_EQ(Le32(p + 4), 862u);
    EXPECT_EQ(0, std::memcmp(p + 8, "WAVE", 4));
    EXPECT_EQ(0, std::memcmp(p + 12, "fmt ", 4));
    EXPECT_EQ(Le32(p + 16), 16u);
    EXPECT_EQ(Le16(p + 20), 1u);     // PCM
    EXPECT_EQ(Le16(p + 22), 1u);     // mono
    EXPECT_EQ(Le32(p + 24), 21739u); // samples per second
    EXPECT_EQ(Le32(p + 28), 21739u); // bytes per second
    EXPECT_EQ(Le16(p + 32), 1u);     // bytes per frame
    EXPECT_EQ(Le16(p + 34), 8u);     // bits per sample
    EXPECT_EQ(0, std::memcmp(p + 36, "data", 4));
    // The data size counts the samples only. As 825 is odd, RIFF requires a pad byte after them,
    // which the chunk size does not include.
    EXPECT_EQ(Le32(p + 40), 825u);
    EXPECT_EQ(p[869], 0u); // pad byte
}

TEST(EmbeddedClick, IsOneDampedKnock) {
    const std::uint8_t* s = EmbeddedClickImage().data() + 44;
    constexpr int n = 825;
    constexpr double msPerSample = 1000.0 / 21739.0;
    int high = 0, low = 0, lastLoud = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] > s[high])
            high = i;
        if (s[i] < s[low])
            low = i;
        // Eight-bit WAV samples are unsigned with silence at 128, so loudness is the distance from
        // 128.
        if (std::abs(int(s[i]) - 128) > 2)
            lastLoud = i;
    }
    EXPECT_EQ(s[0], 178); // no silence before the knock
    EXPECT_EQ(s[high], 206);
    EXPECT_NEAR(high * msPerSample, 0.5, 0.1);
    EXPECT_EQ(s[low], 60);
    EXPECT_NEAR(low * msPerSample, 2.3, 0.15);
    EXPECT_NEAR((lastLoud + 1) * msPerSample, 33.0, 1.5); // within 2 of 128 from about 33 ms on
    for (int i = n - 40; i < n; ++i)
        EXPECT_EQ(s[i], 128) << "sample " << i;

    // It swings with a period of about 5 ms while it decays: upward zero crossings after the
    // first few milliseconds come about 5 ms apart, with shrinking peaks.
    std::vector<int> rising;
    for (int i = 1; i < 700; ++i)
        if (s[i - 1] < 128 && s[i] >= 128)
            rising.push_back(i);
    ASSERT_GE(rising.size(), 4u);
    // Starting at 2 leaves out the first gap between crossings, which is not held to the 5 ms
    // period.
    for (std::size_t k = 2; k < rising.size(); ++k)
        EXPECT_NEAR((rising[k] - rising[k - 1]) * msPerSample, 5.0, 0.6);
    int previousPeak = 255;
    for (std::size_t k = 0; k + 1 < rising.size(); ++k) {
        int peak = 0;
        for (int i = rising[k]; i < rising[k + 1]; ++i)
            peak = std::max(peak, int(s[i]));
        EXPECT_LT(peak, previousPeak);
        previousPeak = peak;
    }
}

TEST(SoundOneBeat, ChoosesTheBeepTheClickOrTheFile) {
    const std::uint8_t* click = EmbeddedClickImage().data();
    struct Case {
        bool speaker;
        std::string name;
        RecordingSound::Kind kind;
        std::string path;
    } cases[] = {
        {true, "", RecordingSound::Kind::Beep, ""},
        {true, "/x/Hangok/a.wav", RecordingSound::Kind::Beep, ""},
        {false, "", RecordingSound::Kind::Image, ""},
        {false, "/x/Hangok/a.wav", RecordingSound::Kind::File, "/x/Hangok/a.wav"},
        {false, "/x/missing.wav", RecordingSound::Kind::File, "/x/missing.wav"},
        // The name ends at its first zero character.
        {false, std::string("/x/a.wav\0junk", 13), RecordingSound::Kind::File, "/x/a.wav"},
        {false, std::string("\0/x/a.wav", 9), RecordingSound::Kind::Image, ""},
    };
    for (const Case& c : cases) {
        MetronomeState state;
        state.ClickImage = click;
        state.BeepSelected = c.speaker;
        state.SoundFileName = c.name;
        RecordingSound sound;
        SoundOneBeat(state, sound, 123456);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sound.Count(), 1u);
        const auto& call = sound.Calls()[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.beatReading, 123456);
        if (c.kind == RecordingSound::Kind::File) {
            EXPECT_EQ(call.path, c.path);
        }
        if (c.kind == RecordingSound::Kind::Image) {
            // Compares addresses, not bytes: the pointer stored in the state must arrive
            // unchanged.
            EXPECT_EQ(call.image, click);
        }
    }
}

TEST(SoundOneBeat, AMissingClickImageStillMakesItsCallWithANullImage) {
    MetronomeState state; // ClickImage stays null
    RecordingSound sound;
    PlayBeat(state, sound, 1);
    ASSERT_EQ(sound.Count(), 1u);
    EXPECT_EQ(sound.Calls()[0].kind, RecordingSound::Kind::Image);
    EXPECT_EQ(sound.Calls()[0].image, nullptr);
}

} // namespace
} // namespace tambrix
