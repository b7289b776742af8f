#include "audio/DeviceKeeper.h"

#include <algorithm>
#include <string>

namespace tambrix {

namespace {
// How often the end looks whether the sounds have played out and the devices have closed.
constexpr double kLookSeconds = 0.002;
} // namespace

DeviceKeeper::DeviceKeeper(Clock& clock, std::shared_ptr<DeviceOpener> opener,
                           const DeviceOptions& options, std::shared_ptr<BeatLog> log, User& user)
    : clock_(clock), frequency_(std::max<std::int64_t>(clock.CounterFrequency(), 1)),
      opener_(std::move(opener)), user_(user), log_(std::move(log)), request_(options),
      exactPlacement_(options.exactPlacement), reopenSeconds_(options.reopenSeconds),
      restSeconds_(options.restSeconds), lastActive_(clock.Counter()) {}

DeviceKeeper::~DeviceKeeper() {
    Close();
}

double DeviceKeeper::Seconds(std::int64_t counts) const {
    return double(counts) / double(frequency_);
}

void DeviceKeeper::StartAttempt(std::unique_ptr<OpenedDevice> close, bool open) {
    DeviceAttempt::Job job;
    job.close = std::move(close);
    job.open = open;
    job.clock = &clock_;
    job.request = request_;
    job.exactPlacement = exactPlacement_;
    job.log = log_;
    job.ended = onAttemptEnded_;
    attempt_ = std::make_unique<DeviceAttempt>(opener_, std::move(job));
}

bool DeviceKeeper::AttemptDue() {
    return Seconds(clock_.Counter() - lastAttempt_) >= reopenSeconds_;
}

bool DeviceKeeper::IdleLongEnough() {
    std::int64_t quietSince = 0;
    if (restSeconds_ <= 0 || runs_ > 0 || !output_->mixer->Quiet(quietSince))
        return false;
    return Seconds(clock_.Counter() - std::max(lastActive_, quietSince)) >= restSeconds_;
}

void DeviceKeeper::FinishAttemptIfDone(const char* event) {
    if (attempt_ && attempt_->Done())
        FinishAttempt(event);
}

void DeviceKeeper::AwaitAttempt() {
    while (attempt_) // an ended close may start the opening that a wake asked for
        FinishAttempt("a wait for it");
}

void DeviceKeeper::FinishAttempt(const char* event) {
    const bool opens = attempt_->Opens();
    DeviceAttempt::Result result = attempt_->Finish();
    attempt_.reset();
    ApplyAttemptResult(std::move(result), opens, event);
}

// Only an attempt started in Opening opens a device, and nothing leaves Opening while it runs
// (but the end, which takes the attempt over).
void DeviceKeeper::ApplyAttemptResult(DeviceAttempt::Result result, bool triedToOpen,
                                      const char* event) {
    earlierCounts_ += result.closedCounts;
    if (triedToOpen)
        lastAttempt_ = clock_.Counter();
    if (state_ == State::Lost) {
        state_ = State::Missing;
        return;
    }
    if (state_ != State::Opening)
        return; // Resting: the idle device has closed
    if (!triedToOpen) {
        StartAttempt(nullptr, true); // the rest's close has ended: the wake's opening follows
        return;
    }
    if (!result.opened) {
        state_ = State::Missing;
        kept_.clear(); // no device: nothing sounds, now or later
        return;
    }
    output_ = std::move(result.opened);
    output_->mixer->SetExactPlacement(exactPlacement_); // it may have changed meanwhile
    rate_ = output_->rate;
    channels_ = output_->channels;
    bufferFrames_ = output_->bufferFrames;
    startedAt_ = output_->startedAt;
    state_ = State::Open;
    user_.TookOver();
    // In order, each with its own reading; the stream may have run for a while before the
    // device was taken over: the mixer defers those whose frames have gone by
    // (docs/frame-clock.md).
    if (log_ && !kept_.empty())
        log_->OnHandOver(kept_.size(), event);
    handingOverKept_ = true;
    while (!kept_.empty()) {
        const BeatCue beat = std::move(kept_.front());
        kept_.pop_front();
        user_.Play(beat);
    }
    handingOverKept_ = false;
}

void DeviceKeeper::Start() {
    if (state_ == State::NotStarted) {
        StartAttempt(nullptr, true);
        state_ = State::Opening;
    }
}

void DeviceKeeper::Tick() {
    FinishAttemptIfDone("a tick");
    if (state_ == State::NotStarted) {
        Start();
    } else if (state_ == State::Open) {
        if (opener_->Lost(*output_)) {
            // Closed at once; a new one is tried at the modest pace of reopenSeconds.
            const bool due = AttemptDue();
            StartAttempt(std::move(output_), due);
            state_ = due ? State::Opening : State::Lost;
        } else if (IdleLongEnough()) {
            StartAttempt(std::move(output_), false);
            state_ = State::Resting;
        }
    } else if (state_ == State::Missing && AttemptDue()) {
        StartAttempt(nullptr, true);
        state_ = State::Opening;
    }
    user_.FreeRetired();
}

void DeviceKeeper::Wake() {
    lastActive_ = clock_.Counter();
    FinishAttemptIfDone("the user, a beat or a run");
    if (state_ != State::Resting)
        return;
    state_ = State::Opening;
    // The rest's close has long ended in practice; if not, the opening follows once it has.
    if (!attempt_)
        StartAttempt(nullptr, true);
}

void DeviceKeeper::AttemptEnded() {
    FinishAttemptIfDone("the attempt's end");
}

void DeviceKeeper::TellWhenAttemptsEnd(std::function<void()> onAttemptEnded) {
    onAttemptEnded_ = std::move(onAttemptEnded);
}

void DeviceKeeper::UserActive() {
    Wake();
}

void DeviceKeeper::RunBegins() {
    ++runs_;
    Start();
    Wake();
}

void DeviceKeeper::RunEnds() {
    --runs_;
    lastActive_ = clock_.Counter();
}

void DeviceKeeper::BeatWanted(const BeatCue& beat) {
    Start();
    Wake();
    if (state_ == State::Open)
        user_.Play(beat);
    else if (state_ == State::Opening && kept_.size() < kKeptRoom)
        kept_.push_back(beat);
    else if (state_ == State::Opening)
        ++droppedBeats_;
    // Missing or Lost: no device, nothing sounds, now or later.
}

void DeviceKeeper::Submit(const MixerSound* sound, std::int64_t beatReading, Mixer::Mode mode) {
    if (!output_)
        return;
    output_->mixer->Submit(sound, beatReading, mode,
                           handingOverKept_ ? Mixer::WhenLate::Defer : Mixer::WhenLate::LeaveOut);
    if (log_)
        log_->OnSubmit(beatReading);
}

void DeviceKeeper::PlayOut() {
    Mixer* mixer = InUse();
    if (mixer == nullptr)
        return;
    const auto counterAfter = [&](double seconds) {
        return clock_.Counter() + std::int64_t(seconds * double(frequency_));
    };
    constexpr double kStalledSeconds = 0.25; // no callback for this long: nothing will play
    const std::int64_t giveUp = counterAfter(kLongestPlayOutSeconds);
    auto callbacks = mixer->GetStats().callbacks;
    std::int64_t stalledAt = counterAfter(kStalledSeconds);
    std::int64_t quietSince = 0;
    while (!mixer->Quiet(quietSince)) {
        if (const auto seen = mixer->GetStats().callbacks; seen != callbacks) {
            callbacks = seen;
            stalledAt = counterAfter(kStalledSeconds);
        }
        const std::int64_t now = clock_.Counter();
        if (now >= giveUp || now >= stalledAt)
            return;
        clock_.SleepUntilCounter(std::min({counterAfter(kLookSeconds), giveUp, stalledAt}));
    }
    // The last frames are on their way to the speaker.
    clock_.SleepUntilCounter(quietSince + SpeakerDelay());
}

bool DeviceKeeper::Close() {
    if (state_ == State::Closed)
        return closeFinished_;
    state_ = State::Closed;
    kept_.clear();
    DeviceAttempt::Job job;
    job.after = std::move(attempt_);
    job.close = std::move(output_);
    job.shutdown = true;
    job.log = log_;
    job.logHeader = "device " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                    " channels, " + std::to_string(bufferFrames_) +
                    " frames per buffer, started at " + std::to_string(startedAt_);
    job.earlierCounts = earlierCounts_;
    job.earlierCounts.dropped += droppedBeats_;
    DeviceAttempt end(opener_, std::move(job));
    const std::int64_t giveUp =
        clock_.Counter() + std::int64_t(kLongestCloseSeconds * double(frequency_));
    const auto look = std::int64_t(kLookSeconds * double(frequency_));
    while (!end.Done()) {
        const std::int64_t now = clock_.Counter();
        if (now >= giveUp) {
            end.Abandon();
            return false;
        }
        clock_.SleepUntilCounter(std::min(now + look, giveUp));
    }
    earlierCounts_ += end.Finish().closedCounts;
    closeFinished_ = true;
    return true;
}

void DeviceKeeper::SetExactPlacement(bool exact) {
    exactPlacement_ = exact;
    if (output_)
        output_->mixer->SetExactPlacement(exact);
}

Mixer::Stats DeviceKeeper::Stats() const {
    Mixer::Stats stats = output_ ? output_->mixer->GetStats() : Mixer::Stats{};
    stats.dropped += droppedBeats_;
    return stats;
}

ThreadPriority DeviceKeeper::AudioPriority() const {
    return output_ ? output_->AudioPriority() : ThreadPriority{};
}

} // namespace tambrix
