#include "platform/audio/SoundService.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/BeatLog.h"
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <numbers>
#include <thread>

namespace tambrix {

namespace {

// A sine tone with a short raised-cosine attack and release.
void AddTone(std::vector<float>& mono, int rate, double startSeconds, double seconds, double hz,
             double level) {
    const auto first = std::size_t(startSeconds * rate);
    const auto count = std::size_t(seconds * rate);
    const double edge = 0.004 * rate;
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
    AddTone(mono, rate, 0.0, 0.070, 659.0, 0.3);
    AddTone(mono, rate, 0.075, 0.110, 440.0, 0.3);
    return Spread(mono, channels);
}

} // namespace

SoundService::SoundService(Clock& clock, const SoundServiceOptions& options)
    : clock_(clock), options_(options), log_(BeatLog::FromEnvironment()),
      cache_(options.cacheBytes) {}

std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options) {
#ifdef __GLIBC__
    // Decoded sounds are large blocks that come and go. glibc raises its threshold for serving
    // a block from mmap to the size of each such block freed, and from then on keeps them in the
    // heap, where their memory stays resident after the cache let them go (about twice the
    // cache's bound after many long sounds). With the threshold fixed at its usual value, a
    // freed sound goes back to the system.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::unique_ptr<SoundService> service(new SoundService(clock, options));
    if (service->audio_.Start())
        if (auto output = service->audio_.OpenDefault(clock, options))
            service->Install(std::move(output));
    service->lastAttempt_ = clock.Counter();
    return service;
}

// Takes a newly opened output into use, on the window's thread.
void SoundService::Install(std::unique_ptr<AudioOutput> output) {
    const bool formatChanged = output->rate != rate_ || output->channels != channels_;
    output_ = std::move(output);
    rate_ = output_->rate;
    channels_ = output_->channels;
    bufferFrames_ = output_->bufferFrames;
    if (formatChanged)
        PrepareSoundsAnew();
    output_->mixer->SetExactPlacement(options_.exactPlacement);
    output_->mixer->SetTrace(log_.get());
    output_->log = log_.get();
    openedAt_ = clock_.Counter();
    Resume(*output_);
}

// For a device of another format. No device reads the sounds in use so far: the one that did
// is closed. The sounds kept for the current and the restored choice are decoded again now,
// ahead of their next beat.
void SoundService::PrepareSoundsAnew() {
    retired_.clear();
    cache_.Clear();
    cache_.TakeEvicted();
    images_.clear();
    beep_ = MakeBeep(rate_, channels_);
    fallback_ = MakeFallback(rate_, channels_);
    for (const std::string& path : cache_.KeptPaths())
        SoundForFile(path);
}

SoundService::~SoundService() {
    if (reopening_)
        reopening_->thread.join();
    if (reopening_)
        Close(std::move(reopening_->opened));
    // Before audio_ quits. Every audio thread has ended then, so the counts are final.
    const Mixer::Stats counts = Close(std::move(output_));
    if (log_)
        log_->Write("device " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                        " channels, " + std::to_string(bufferFrames_) +
                        " frames per buffer, started at " + std::to_string(openedAt_),
                    counts);
}

void SoundService::Drain() {
    if (!output_)
        return;
    const Mixer& mixer = *output_->mixer;
    using namespace std::chrono;
    constexpr auto kPoll = milliseconds(2);
    constexpr auto kStalled = milliseconds(250); // no callback for this long: nothing will play
    const auto giveUp = steady_clock::now() + kLongestDrain;
    auto callbacks = mixer.GetStats().callbacks;
    auto lastCallback = steady_clock::now();
    std::int64_t quietSince = 0;
    while (!mixer.Quiet(quietSince)) {
        const auto now = steady_clock::now();
        if (const auto seen = mixer.GetStats().callbacks; seen != callbacks) {
            callbacks = seen;
            lastCallback = now;
        }
        if (now >= giveUp || now - lastCallback >= kStalled)
            return;
        std::this_thread::sleep_for(kPoll);
    }
    // The last frames are on their way to the speaker.
    const std::int64_t heard = quietSince + output_->latency;
    const std::int64_t left = heard - clock_.Counter();
    if (left > 0)
        std::this_thread::sleep_for(
            nanoseconds(std::int64_t(double(left) * 1e9 / double(clock_.CounterFrequency()))));
}

void SoundService::MaintainDevice() {
    // A lost device is closed at once; a new one is tried at the modest pace of the options.
    const bool attemptDue = double(clock_.Counter() - lastAttempt_) >=
                            options_.reopenSeconds * double(clock_.CounterFrequency());
    if (reopening_)
        FinishReopening();
    else if (output_ && Lost(*output_))
        StartReopening(std::move(output_), attemptDue);
    else if (!output_ && attemptDue)
        StartReopening(nullptr, true);
    ReleaseRetired();
}

void SoundService::StartReopening(std::unique_ptr<AudioOutput> lost, bool open) {
    reopening_ = std::make_unique<Reopening>();
    reopening_->lost = std::move(lost);
    reopening_->open = open;
    reopening_->thread = std::thread([this, job = reopening_.get()] { Reopen(*job); });
}

// On the reopening thread; the window's thread makes no SDL audio call meanwhile.
void SoundService::Reopen(Reopening& job) {
    Close(std::move(job.lost));
    if (job.open && audio_.Restart())
        job.opened = audio_.OpenDefault(clock_, options_);
    job.done.store(true, std::memory_order_release);
}

void SoundService::FinishReopening() {
    if (!reopening_->done.load(std::memory_order_acquire))
        return;
    reopening_->thread.join();
    if (reopening_->open)
        lastAttempt_ = clock_.Counter();
    std::unique_ptr<AudioOutput> opened = std::move(reopening_->opened);
    reopening_.reset();
    ReleaseRetired(); // no device is open now: nothing reads them
    if (opened)
        Install(std::move(opened));
}

void SoundService::RetireEvicted() {
    // Every Submit of these sounds came before, on this thread.
    const std::uint64_t mark = output_ ? output_->mixer->RenderMark() : 0;
    for (auto& sound : cache_.TakeEvicted())
        retired_.push_back(Retired{std::move(sound), mark});
}

void SoundService::ReleaseRetired() {
    if (reopening_)
        return; // a lost device may still read them until the reopening thread has closed it
    std::erase_if(retired_, [this](const Retired& r) {
        return !output_ || !output_->mixer->MayRead(r.sound.get(), r.mark);
    });
}

MixerSound SoundService::Prepare(const PcmSound& sound) const {
    return MixerSound{channels_, ToDeviceFormat(sound, rate_, channels_).samples};
}

const MixerSound& SoundService::SoundForFile(const std::string& path) {
    if (rate_ == 0)
        return fallback_; // no device has opened yet: there is no format to prepare for
    const MixerSound* sound = cache_.Fetch(path, StampOf(path), [&]() {
        std::unique_ptr<MixerSound> prepared;
        if (const auto bytes = ReadSoundFile(path))
            if (auto pcm = DecodeForDevice(*bytes, rate_, channels_))
                prepared =
                    std::make_unique<MixerSound>(MixerSound{channels_, std::move(pcm->samples)});
        return prepared;
    });
    RetireEvicted();
    ReleaseRetired();
    return sound ? *sound : fallback_;
}

const MixerSound* SoundService::SoundForImage(const std::uint8_t* image) {
    if (image == nullptr)
        return nullptr;
    auto found = images_.find(image);
    if (found == images_.end()) {
        std::unique_ptr<MixerSound> prepared;
        if (rate_ != 0)
            if (const auto pcm = DecodeWavImage(image))
                prepared = std::make_unique<MixerSound>(Prepare(*pcm));
        if (!prepared)
            return &fallback_;
        found = images_.emplace(image, std::move(prepared)).first;
    }
    return found->second.get();
}

void SoundService::Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode) {
    output_->mixer->Submit(sound, beatReading, mode);
    if (log_)
        log_->OnSubmit(beatReading);
}

void SoundService::Beep(std::int64_t beatReading) {
    if (output_)
        Submit(&beep_, beatReading, Mixer::Mode::Overlay);
}

void SoundService::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    // A null image plays nothing and stops the sound still playing.
    if (output_)
        Submit(SoundForImage(image), beatReading, Mixer::Mode::Replace);
}

void SoundService::PlayFile(const std::string& path, std::int64_t beatReading) {
    if (!output_)
        return;
    cache_.KeepCurrent(path);
    Submit(&SoundForFile(path), beatReading, Mixer::Mode::Replace);
}

void SoundService::Preload(const std::string& path) {
    cache_.KeepRestored(path);
    if (output_)
        SoundForFile(path);
}

void SoundService::SetExactPlacement(bool exact) {
    options_.exactPlacement = exact;
    if (output_)
        output_->mixer->SetExactPlacement(exact);
}

Mixer::Stats SoundService::Stats() const {
    return output_ ? output_->mixer->GetStats() : Mixer::Stats{};
}

ThreadPriority SoundService::AudioPriority() const {
    return output_ ? PriorityOf(*output_) : ThreadPriority{};
}

void SoundService::NotePollPriority(const std::string& description) {
    if (log_)
        log_->OnPollPriority(description);
}

} // namespace tambrix
