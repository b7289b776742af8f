/*
 * Turns WAV bytes into float samples by way of SDL's loader. DecodeWav does the central work: it
 * corrects an oversized chunk length, lets SDL parse the bytes, and converts the result to float
 * before releasing SDL's buffer. DecodeWavImage first works out the image's length from its
 * header, while DecodeForDevice adds the conversion to the device's rate and channels. Failures at
 * each stage come back as an empty optional.
 */
#include "audio/WavFile.h"

#include "audio/SdlLibrary.h"
#include "audio/SoundConversion.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tambrix {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// SDL's loader gives U8, S16, S32 (24- and 32-bit PCM) or F32, little-endian.
bool ToFloat(SDL_AudioFormat format, const std::uint8_t* data, std::size_t bytes,
             std::vector<float>& out) {
    switch (format) {
    case AUDIO_U8:
        out.resize(bytes);
        // Unsigned 8-bit audio is silent at 128: 0 becomes -1.0, 128 becomes 0.0 and 255 just
        // under 1.0.
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = (float(data[i]) - 128.0f) / 128.0f;
        return true;
    case AUDIO_S16LSB:
        out.resize(bytes / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The low byte comes first, and the cast to a signed type restores the sign: bytes 00
            // 80 give -32768, hence -1.0.
            const auto v = std::int16_t(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
            out[i] = float(v) / 32768.0f;
        }
        return true;
    case AUDIO_S32LSB:
        out.resize(bytes / 4);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = float(double(std::int32_t(Le32(data + 4 * i))) / 2147483648.0);
        return true;
    case AUDIO_F32LSB:
        out.resize(bytes / 4);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint32_t bits = Le32(data + 4 * i);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            out[i] = CleanSample(v);
        }
        return true;
    default:
        return false;
    }
}

constexpr int kMaxRate = 1536000;

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// SDL's loader allocates a chunk's declared size before it reads the chunk, so a few bytes that
// claim a data chunk of 2 GiB would cost that much memory. The first chunk that claims more than
// the file holds is cut to what is there (in a copy); nothing when every chunk fits.
std::optional<std::vector<std::uint8_t>> FitChunksToFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return std::nullopt;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte length.
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::size_t room = bytes.size() - offset - 8;
        const std::uint32_t declared = Le32(bytes.data() + offset + 4);
        // In a 100-byte file, a chunk at offset 36 has room for 56 bytes; a larger claim is
        // rewritten to 56. Nothing can follow such a chunk, so the walk ends here.
        if (declared > room) {
            std::vector<std::uint8_t> fitted(bytes.begin(), bytes.end());
            PutLe32(fitted.data() + offset + 4, std::uint32_t(room));
            return fitted;
        }
        // Chunks are padded to an even length: one that declares 5 bytes moves the offset by 14.
        offset += 8 + std::size_t(declared) + (declared & 1u);
    }
    return std::nullopt;
}

} // namespace

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes) {
    // The upper bound also keeps the size within int for the RWFromConstMem call below.
    if (bytes.size() < 12 || bytes.size() > kMaxSoundFileBytes)
        return std::nullopt;
    const SdlLibrary* sdl = Sdl();
    if (sdl == nullptr)
        return std::nullopt;
    // `bytes` may view this copy from here on, so it has to live until SDL has finished loading.
    const auto fitted = FitChunksToFile(bytes);
    if (fitted)
        bytes = *fitted;
    SDL_RWops* rw = sdl->RWFromConstMem(bytes.data(), int(bytes.size()));
    if (rw == nullptr)
        return std::nullopt;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` itself, on failure too, so it must not be closed here.
    if (sdl->LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr)
        return std::nullopt;
    PcmSound sound;
    sound.rate = spec.freq;
    sound.channels = spec.channels;
    const bool converted = ToFloat(spec.format, buffer, length, sound.samples);
    sdl->FreeWAV(buffer);
    if (!converted || sound.rate <= 0 || sound.rate > kMaxRate || sound.channels <= 0 ||
        sound.Frames() == 0)
        return std::nullopt;
    // Leaves a sample count that is an exact multiple of the channel count, with no partial frame
    // at the end.
    sound.samples.resize(sound.Frames() * std::size_t(sound.channels));
    return sound;
}

std::optional<PcmSound> DecodeWavImage(const std::uint8_t* image) {
    if (image == nullptr || std::memcmp(image, "RIFF", 4) != 0)
        return std::nullopt;
    // The RIFF length leaves out its own first 8 bytes: an 870-byte image stores 862. The sum is
    // made in 64 bits so that a huge length cannot wrap round to a small one.
    const std::uint64_t length = std::uint64_t(Le32(image + 4)) + 8;
    if (length > kMaxSoundFileBytes)
        return std::nullopt;
    return DecodeWav({image, std::size_t(length)});
}

std::optional<PcmSound> DecodeForDevice(std::span<const std::uint8_t> bytes, int rate,
                                        int channels) {
    auto decoded = DecodeWav(bytes);
    if (!decoded)
        return std::nullopt;
    return ToDeviceFormat(std::move(*decoded), rate, channels);
}

} // namespace tambrix
