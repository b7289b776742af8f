/*
 * Opens an audio device through SDL and turns beeps, WAV files and WAV images into sounds in the
 * device's own rate and channel count, which a Mixer places at counter readings. Callers submit a
 * sound pointer with a beat reading; SDL's audio thread enters the callback, which reads the clock
 * and lets the mixer render into the stream. The prepared sounds live in this object and the mixer
 * refers to them by address, so they must outlast the device. When opening fails the object still
 * exists, but its play calls do nothing.
 */
#include "platform/SoundService.h"

#include "platform/BeatLog.h"
#include "platform/WavFile.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

namespace tambrix {

namespace {

// The longest part of a sound that is kept: beats that long are cut by the next one anyway.
constexpr double kMaxSoundSeconds = 60.0;

// What the sound server holds behind the callback's buffers; PulseAudio is asked for this much.
constexpr int kServerLatencyMs = 64;

// The time from a callback's data to the speaker: two of its buffers, the server's latency, and a
// margin for a real device's own.
std::int64_t OutputLatency(int bufferFrames, int rate, std::int64_t counterFrequency) {
    // OpenDevice sets this variable before it calls here, without replacing a value already
    // present. Text that isn't a positive number gives 0 or less from atoi and falls back to 64
    // ms.
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    const int serverMs =
        asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : kServerLatencyMs;
    constexpr double kMarginSeconds = 0.020;
    // With 512 frames at 48000 Hz and 64 ms this is 21.3 + 64 + 20 = 105.3 ms.
    const double seconds = 2.0 * bufferFrames / rate + serverMs / 1000.0 + kMarginSeconds;
    return std::llround(seconds * double(counterFrequency));
}

// A sine tone with a short raised-cosine attack and release.
void AddTone(std::vector<float>& mono, int rate, double startSeconds, double seconds, double hz,
             double level) {
    const auto first = std::size_t(startSeconds * rate);
    const auto count = std::size_t(seconds * rate);
    // The ramps last 4 ms, 192 frames at 48000 Hz. Gain is 0 at the first and last frame and half
    // the level at frame 96, so the tone has no step at either end that would be heard as a click.
    const double edge = 0.004 * rate;
    // The buffer only grows and samples are added to it, so tones can be appended or overlapped in
    // any order.
    if (mono.size() < first + count)
        mono.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        double gain = level;
        const double fromEnd = double(count - 1 - i);
        if (double(i) < edge)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / edge);
        else if (fromEnd < edge)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / edge);
        mono[first + i] += float(gain * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    }
}

// Copies each mono sample to every channel in interleaved order, as the mixer reads it: a, b in
// stereo becomes a, a, b, b.
MixerSound Spread(const std::vector<float>& mono, int channels) {
    MixerSound s{channels, {}};
    s.samples.reserve(mono.size() * std::size_t(channels));
    for (float v : mono)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(v);
    return s;
}

// The simple beep: a steady 880 Hz tone of 120 ms.
MixerSound MakeBeep(int rate, int channels) {
    std::vector<float> mono;
    AddTone(mono, rate, 0.0, 0.120, 880.0, 0.35);
    return Spread(mono, channels);
}

// The fallback sound: two falling notes, plainly neither the click nor the beep.
MixerSound MakeFallback(int rate, int channels) {
    std::vector<float> mono;
    // The first note ends at 70 ms and the second starts at 75 ms, which leaves 5 ms of silence
    // between them; the whole sound lasts 185 ms.
    AddTone(mono, rate, 0.0, 0.070, 659.0, 0.3);
    AddTone(mono, rate, 0.075, 0.110, 440.0, 0.3);
    return Spread(mono, channels);
}

} // namespace

SoundService::SoundService(Clock& clock) : clock_(clock) {}

// Never returns null. A device that opened with an unusable format is closed here, and device_
// goes back to 0 because that is what the play calls and Drain test.
std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options) {
    std::unique_ptr<SoundService> service(new SoundService(clock));
    if (!service->OpenDevice(options)) {
        if (service->device_ != 0)
            SDL_CloseAudioDevice(service->device_);
        service->device_ = 0;
    }
    return service;
}

bool SoundService::OpenDevice(const SoundServiceOptions& options) {
    // PulseAudio keeps only one of SDL's buffers unless asked for more; with 64 ms a stall of
    // the machine no longer underruns. A value that the user set stays.
    ::setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMs).c_str(), 0);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tambrix");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // Set as soon as the subsystem is up, so that the destructor shuts it down even if a later
    // step fails.
    audioInitialised_ = true;

    SDL_AudioSpec want{};
    want.freq = options.rate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(options.channels);
    want.samples = Uint16(options.bufferFrames);
    want.callback = &SoundService::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0 || have.format != AUDIO_F32SYS || have.freq <= 0 || have.channels == 0)
        return false;

    // The device may have changed the rate and channel count, so everything below is built from
    // what it granted, not from the options.
    rate_ = have.freq;
    channels_ = have.channels;
    bufferFrames_ = have.samples;
    Mixer::Config config;
    config.rate = rate_;
    config.channels = channels_;
    config.nominalFrames = bufferFrames_;
    config.counterFrequency = clock_.CounterFrequency();
    config.latency = std::llround(options.latencySeconds * double(config.counterFrequency));
    // One millisecond, 48 frames at 48000 Hz. Below 500 Hz the rounding would give 0, and the
    // mixer divides by this number.
    config.fadeFrames = std::max(1, int(std::lround(0.001 * rate_)));
    mixer_ = std::make_unique<Mixer>(config);
    outputLatency_ = OutputLatency(bufferFrames_, rate_, config.counterFrequency);
    mixer_->SetExactPlacement(options.exactPlacement);
    log_ = BeatLog::FromEnvironment();
    mixer_->SetTrace(log_.get());
    beep_ = MakeBeep(rate_, channels_);
    fallback_ = MakeFallback(rate_, channels_);
    openedAt_ = clock_.Counter();
    // SDL opens the device paused. The callback uses the mixer, the log and the channel count, so
    // all of them must be in place before this call starts it.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SoundService::~SoundService() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_); // waits for the audio thread: no sound is in use after
    // Written after the device is closed, when no callback can change the counters any more.
    if (log_)
        log_->Write("device " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                        " channels, " + std::to_string(bufferFrames_) +
                        " frames per buffer, started at " + std::to_string(openedAt_),
                    Stats());
    if (audioInitialised_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Blocks until the submitted sounds have been rendered and then for the time they need to reach
// the speaker. It returns early, without that second wait, when the time limit passes or the
// callbacks stop.
void SoundService::Drain() {
    if (device_ == 0)
        return;
    using namespace std::chrono;
    constexpr auto kPoll = milliseconds(2);
    constexpr auto kStalled = milliseconds(250); // no callback for this long: nothing will play
    const auto giveUp = steady_clock::now() + kLongestDrain;
    auto callbacks = mixer_->GetStats().callbacks;
    auto lastCallback = steady_clock::now();
    std::int64_t quietSince = 0;
    while (!mixer_->Quiet(quietSince)) {
        const auto now = steady_clock::now();
        // The callback count serves as a sign of life: each change restarts the 250 ms stall
        // timer.
        if (const auto seen = mixer_->GetStats().callbacks; seen != callbacks) {
            callbacks = seen;
            lastCallback = now;
        }
        if (now >= giveUp || now - lastCallback >= kStalled)
            return;
        std::this_thread::sleep_for(kPoll);
    }
    // The last frames are on their way to the speaker.
    const std::int64_t heard = quietSince + outputLatency_;
    // With a counter of 1,000,000 per second and a latency of 105,333 units, a mixer that fell
    // quiet 40,000 units ago leaves 65,333, a sleep of about 65 ms. Zero or less means that the
    // sound is already out.
    const std::int64_t left = heard - clock_.Counter();
    if (left > 0)
        std::this_thread::sleep_for(
            nanoseconds(std::int64_t(double(left) * 1e9 / double(clock_.CounterFrequency()))));
}

void SoundService::Callback(void* self, Uint8* stream, int bytes) {
    auto* service = static_cast<SoundService*>(self);
    // Read before anything else, since the mixer's frame clock learns from the entry time and work
    // done first would delay the reading.
    const std::int64_t now = service->clock_.Counter();
    // The priority call acts on the calling thread, so it has to be made from inside the callback;
    // the flag limits it to the first one.
    if (!service->priorityRaised_) {
        service->priorityRaised_ = true;
        const ThreadPriority got = RaiseCurrentThreadPriority();
        service->priorityKind_.store(int(got.kind), std::memory_order_relaxed);
        service->priorityValue_.store(got.value, std::memory_order_relaxed);
        if (service->log_)
            service->log_->OnPriority(got);
    }
    // For example, 4096 bytes in stereo are 1024 floats, or 512 frames.
    const int frames = bytes / int(sizeof(float)) / service->channels_;
    service->mixer_->Render(reinterpret_cast<float*>(stream), frames, now);
}

MixerSound SoundService::Prepare(const PcmSound& sound) const {
    const auto maxFrames = std::size_t(kMaxSoundSeconds * rate_);
    PcmSound converted = ConvertSound(sound, rate_, channels_, maxFrames);
    return MixerSound{channels_, std::move(converted.samples)};
}

// A file that can't be read or decoded is cached as null, so it is tried once and gives the
// fallback from then on. Later changes to a loaded file aren't noticed.
const MixerSound& SoundService::SoundForFile(const std::string& path) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        std::unique_ptr<MixerSound> prepared;
        if (const auto bytes = ReadSoundFile(path))
            if (const auto pcm = DecodeWav(*bytes))
                prepared = std::make_unique<MixerSound>(Prepare(*pcm));
        // The map owns each sound through a pointer, so the address given to the mixer stays valid
        // when more entries are added.
        found = files_.emplace(path, std::move(prepared)).first;
    }
    return found->second ? *found->second : fallback_;
}

// The cache key is the image's address, not its contents: other data placed at the same address
// would still play the first sound.
const MixerSound* SoundService::SoundForImage(const std::uint8_t* image) {
    if (image == nullptr)
        return nullptr;
    auto found = images_.find(image);
    if (found == images_.end()) {
        std::unique_ptr<MixerSound> prepared;
        if (const auto pcm = DecodeWavImage(image))
            prepared = std::make_unique<MixerSound>(Prepare(*pcm));
        found = images_.emplace(image, std::move(prepared)).first;
    }
    return found->second ? found->second.get() : &fallback_;
}

void SoundService::Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode) {
    mixer_->Submit(sound, beatReading, mode);
    if (log_)
        log_->OnSubmit(beatReading);
}

// Overlay mixes the beep over whatever is playing, whereas the Replace mode used for images and
// files fades out the current sound.
void SoundService::Beep(std::int64_t beatReading) {
    if (device_ != 0)
        Submit(&beep_, beatReading, Mixer::Mode::Overlay);
}

void SoundService::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    // A null image plays nothing and stops the sound still playing.
    if (device_ != 0)
        Submit(SoundForImage(image), beatReading, Mixer::Mode::Replace);
}

void SoundService::PlayFile(const std::string& path, std::int64_t beatReading) {
    if (device_ != 0)
        Submit(&SoundForFile(path), beatReading, Mixer::Mode::Replace);
}

// Does the reading, decoding and conversion ahead of time, so that the first PlayFile for this
// path only has to look it up.
void SoundService::Preload(const std::string& path) {
    if (device_ != 0)
        SoundForFile(path);
}

void SoundService::SetExactPlacement(bool exact) {
    if (mixer_)
        mixer_->SetExactPlacement(exact);
}

Mixer::Stats SoundService::Stats() const {
    return mixer_ ? mixer_->GetStats() : Mixer::Stats{};
}

ThreadPriority SoundService::AudioPriority() const {
    return ThreadPriority{ThreadPriority::Kind(priorityKind_.load(std::memory_order_relaxed)),
                          priorityValue_.load(std::memory_order_relaxed)};
}

} // namespace tambrix
