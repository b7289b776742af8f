#include "audio/OutputDevice.h"

#include "audio/BeatLog.h"
#include "audio/SdlLibrary.h"

#include <string>

namespace tambrix {

OutputDevice::OutputDevice(Clock& clock, const DeviceOptions& options, std::unique_ptr<BeatLog> log)
    : clock_(clock), options_(options), log_(std::move(log)) {
    // Before the first opening thread: these settings are the whole process's.
    AudioSystem::ConfigureProcess();
}

OutputDevice::~OutputDevice() {
    if (opening_) {
        opening_->thread.join();
        Close(std::move(opening_->opened));
    }
    // Before audio_ quits. Every audio thread has ended then, so the counts are final.
    Mixer::Stats counts = Close(std::move(output_));
    counts += earlierCounts_;
    if (log_)
        log_->Write("device " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                        " channels, " + std::to_string(bufferFrames_) +
                        " frames per buffer, started at " + std::to_string(startedAt_),
                    counts);
}

void OutputDevice::StartOpening() {
    if (!opening_ && !output_)
        Start(nullptr, true);
}

bool OutputDevice::Maintain() {
    // A lost device is closed at once; a new one is tried at the modest pace of the options.
    const bool attemptDue = double(clock_.Counter() - lastAttempt_) >=
                            options_.reopenSeconds * double(clock_.CounterFrequency());
    if (opening_)
        return TakeOverOpened();
    if (output_ && Lost(*output_))
        Start(std::move(output_), attemptDue);
    else if (!output_ && attemptDue && !resting_)
        Start(nullptr, true);
    return false;
}

void OutputDevice::Rest() {
    if (!output_ || opening_)
        return;
    resting_ = true;
    Start(std::move(output_), false);
}

void OutputDevice::Wake() {
    if (!resting_)
        return;
    resting_ = false;
    waking_ = true;
    // The rest's closing has long ended in practice; if not, Maintain opens once it has.
    TakeOverOpened();
    if (!opening_ && !output_)
        Start(nullptr, true);
}

bool OutputDevice::TakeOverOpened() {
    return opening_ && opening_->done.load(std::memory_order_acquire) && Finish();
}

bool OutputDevice::AwaitOpening() {
    return opening_ && Finish();
}

void OutputDevice::Start(std::unique_ptr<AudioOutput> lost, bool open) {
    opening_ = std::make_unique<Attempt>();
    opening_->lost = std::move(lost);
    opening_->open = open;
    opening_->thread = std::thread([this, attempt = opening_.get()] { Run(*attempt); });
}

// On the opening thread. SDL keeps data for each thread that calls it (its error text) and frees
// it only when a thread of its own ends: the attempt's SDL calls run on such a thread, or every
// attempt would leave its thread's data behind.
void OutputDevice::Run(Attempt& attempt) {
    struct Call {
        OutputDevice* device;
        Attempt* attempt;
    } call{this, &attempt};
    const auto onSdlThread = [](void* data) {
        const auto* c = static_cast<Call*>(data);
        c->device->RunOnSdlThread(*c->attempt);
        return 0;
    };
    const SdlLibrary* sdl = Sdl();
    SDL_Thread* thread = sdl ? sdl->CreateThread(onSdlThread, "tambrix open", &call) : nullptr;
    if (thread != nullptr)
        sdl->WaitThread(thread, nullptr);
    else
        RunOnSdlThread(attempt); // a lost device is still closed; nothing opens without SDL
    attempt.done.store(true, std::memory_order_release);
}

void OutputDevice::RunOnSdlThread(Attempt& attempt) {
    attempt.lostCounts = Close(std::move(attempt.lost));
    if (attempt.open && audio_.StartAnew())
        if ((attempt.opened = audio_.OpenDefault(clock_, options_))) {
            AudioOutput& output = *attempt.opened;
            output.mixer->SetExactPlacement(options_.exactPlacement);
            output.mixer->SetTrace(log_.get());
            output.log = log_.get();
            attempt.startedAt = clock_.Counter();
            Resume(output);
        }
}

bool OutputDevice::Finish() {
    opening_->thread.join();
    if (opening_->open) {
        lastAttempt_ = clock_.Counter();
        waking_ = false;
    }
    std::unique_ptr<AudioOutput> opened = std::move(opening_->opened);
    const std::int64_t startedAt = opening_->startedAt;
    earlierCounts_ += opening_->lostCounts;
    opening_.reset();
    if (!opened)
        return false;
    output_ = std::move(opened);
    rate_ = output_->rate;
    channels_ = output_->channels;
    bufferFrames_ = output_->bufferFrames;
    startedAt_ = startedAt;
    return true;
}

void OutputDevice::Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode) {
    if (!output_)
        return;
    output_->mixer->Submit(sound, beatReading, mode);
    if (log_)
        log_->OnSubmit(beatReading);
}

void OutputDevice::SetExactPlacement(bool exact) {
    options_.exactPlacement = exact;
    if (output_)
        output_->mixer->SetExactPlacement(exact);
}

void OutputDevice::NotePollPriority(const ThreadPriority& priority) {
    if (log_)
        log_->OnPollPriority(priority);
}

void OutputDevice::NotePollStretch(const std::string& summary) {
    if (log_)
        log_->OnPollStretch(summary);
}

Mixer::Stats OutputDevice::Stats() const {
    return output_ ? output_->mixer->GetStats() : Mixer::Stats{};
}

ThreadPriority OutputDevice::AudioPriority() const {
    return output_ ? PriorityOf(*output_) : ThreadPriority{};
}

} // namespace tambrix
