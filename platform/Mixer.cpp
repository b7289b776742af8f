#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tambrix {

namespace {

// Bandwidth of the frame clock's loop, by the time since it (re)started locking in: wide to lock
// in fast, then narrower step by step. The callbacks' entry times scatter by several ms (the
// server asks for data in its own rhythm), and only a narrow loop averages that down to a
// fraction of a frame; the rate has been learnt by the time the loop gets that narrow.
double Bandwidth(double secondsLocked) {
    if (secondsLocked < 1.0)
        return 1.0;
    if (secondsLocked < 4.0)
        return 0.25;
    if (secondsLocked < 15.0)
        return 0.05;
    if (secondsLocked < 30.0)
        return 0.01;
    return 0.005;
}

} // namespace

Mixer::Mixer(const Config& config) : config_(config) {
    config_.rate = std::max(config_.rate, 1);
    config_.channels = std::max(config_.channels, 1);
    config_.nominalFrames = std::max(config_.nominalFrames, 1);
    config_.counterFrequency = std::max<std::int64_t>(config_.counterFrequency, 1);
    config_.fadeFrames = std::max(config_.fadeFrames, 1);
    period_ = double(config_.counterFrequency) / config_.rate;
}

bool Mixer::Submit(const MixerSound* sound, std::int64_t reading, Mode mode) {
    if (ring_.Push(Request{sound, reading, mode})) {
        submitted_.fetch_add(1, std::memory_order_release);
        return true;
    }
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool Mixer::Quiet(std::int64_t& quietSince) const {
    const std::uint64_t submitted = submitted_.load(std::memory_order_acquire);
    const std::uint64_t quietThrough = quietThrough_.load(std::memory_order_acquire);
    quietSince = quietSince_.load(std::memory_order_relaxed);
    return quietThrough == submitted;
}

bool Mixer::Sounding() const {
    const auto playing = [](const Voice& v) { return v.sound != nullptr; };
    return playing(current_) || std::any_of(fading_.begin(), fading_.end(), playing) ||
           std::any_of(overlays_.begin(), overlays_.end(), playing) ||
           std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.used; });
}

void Mixer::PublishQuiet(std::int64_t callbackReading) {
    if (Sounding()) {
        quietThrough_.store(kSounding, std::memory_order_release);
        return;
    }
    if (quietThrough_.load(std::memory_order_relaxed) != taken_) {
        quietSince_.store(callbackReading, std::memory_order_relaxed);
        quietThrough_.store(taken_, std::memory_order_release);
    }
}

Mixer::Stats Mixer::GetStats() const {
    Stats s;
    s.callbacks = callbacks_.load(std::memory_order_relaxed);
    s.late = late_.load(std::memory_order_relaxed);
    s.dropped = dropped_.load(std::memory_order_relaxed);
    s.resyncs = resyncs_.load(std::memory_order_relaxed);
    s.placed = placed_.load(std::memory_order_relaxed);
    return s;
}

void Mixer::UpdateFrameClock(std::int64_t callbackReading) {
    const double frequency = double(config_.counterFrequency);
    const double nominalPeriod = frequency / config_.rate;
    const double bufferSpan = nominalPeriod * config_.nominalFrames;
    const std::int64_t bufferStart = framesRendered_.load(std::memory_order_relaxed);
    const double entry = double(callbackReading - origin_);
    if (!locked_) {
        locked_ = true;
        markCount_ = 0;
        historyCount_ = 0;
        outlierRun_ = 0;
        origin_ = callbackReading;
        bufferTime_ = 0.0;
        lockStart_ = 0.0;
        period_ = nominalPeriod;
        return;
    }
    const double predicted = bufferTime_ + lastFrames_ * period_;
    history_[historyCount_ % history_.size()] = History{entry, bufferStart, predicted, period_};
    ++historyCount_;

    // The stream moved when both halves of the last 64 callbacks lie off the same way against
    // the clock as it was before them (the device ran dry and resumed later). Single late
    // callbacks and bursts do not: they catch up or average out.
    if (historyCount_ >= history_.size()) {
        const History& first = history_[historyCount_ % history_.size()];
        const std::size_t half = history_.size() / 2;
        double older = 0.0, newer = 0.0;
        for (std::size_t i = 0; i < history_.size(); ++i) {
            const History& h = history_[(historyCount_ + i) % history_.size()];
            const double offset =
                h.entry - (first.time + double(h.frame - first.frame) * first.period);
            (i < half ? older : newer) += offset / double(half);
        }
        const double shiftLimit = std::max(0.004 * frequency, 0.5 * bufferSpan);
        if (std::abs(older) > shiftLimit && std::abs(newer) > shiftLimit &&
            (older > 0) == (newer > 0)) {
            Follow(first.time + double(bufferStart - first.frame) * first.period + newer,
                   first.period);
            return;
        }
    }

    // A callback far off the prediction (the audio thread was held up) is left out of the loop.
    // A dozen in a row on the same side mean that the stream moved by more than the usual
    // scatter: the clock follows at once, by the typical offset of the latest ones (the first
    // ones after the move may be a burst that refills the device).
    double error = entry - predicted;
    if (std::abs(error) > 1.5 * bufferSpan) {
        outlierRun_ = outlierRun_ != 0 && (outlierRun_ > 0) == (error > 0)
                          ? outlierRun_ + (error > 0 ? 1 : -1)
                          : (error > 0 ? 1 : -1);
        recentOutliers_[std::size_t(std::abs(outlierRun_)) % recentOutliers_.size()] = error;
        if (std::abs(outlierRun_) >= 12) {
            std::array<double, 6> latest = recentOutliers_;
            std::nth_element(latest.begin(), latest.begin() + 3, latest.end());
            Follow(predicted + latest[3], period_);
            return;
        }
        error = 0.0;
    } else {
        outlierRun_ = 0;
    }
    const double e = std::clamp(error, -4.0 * bufferSpan, 4.0 * bufferSpan);
    const double seconds = (bufferTime_ - lockStart_) / frequency;
    const double omega =
        2.0 * std::numbers::pi * Bandwidth(seconds) * config_.nominalFrames / config_.rate;
    bufferTime_ = predicted + std::numbers::sqrt2 * omega * e;
    period_ += omega * omega * e / config_.nominalFrames;
    // The period never strays far from the nominal one, whatever the entry times did.
    period_ = std::clamp(period_, 0.9 * nominalPeriod, 1.1 * nominalPeriod);
}

void Mixer::Follow(double bufferTime, double period) {
    bufferTime_ = bufferTime;
    period_ = period;
    historyCount_ = 0;
    markCount_ = 0;
    outlierRun_ = 0;
    const double frequency = double(config_.counterFrequency);
    // While it locks in, this is the loop finding the stream's phase, not a move.
    if (bufferTime_ - lockStart_ > 2.0 * frequency)
        resyncs_.fetch_add(1, std::memory_order_relaxed);
    lockStart_ = bufferTime_ - frequency; // lock in again, from the middle bandwidth
}

void Mixer::UpdatePlacement(int frames) {
    lastFrames_ = frames;
    const std::int64_t bufferStart = framesRendered_.load(std::memory_order_relaxed);
    marks_[markCount_ % marks_.size()] = Mark{bufferTime_, bufferStart};
    ++markCount_;
    const std::size_t count = std::min(markCount_, marks_.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += marks_[i].time + double(bufferStart - marks_[i].frame) * period_;
    placementTime_ = sum / double(count);
}

void Mixer::TakeRequests(std::int64_t bufferStart) {
    const bool exact = exact_.load(std::memory_order_relaxed);
    // A reading more than this far ahead is not a beat of this clock: it starts at once.
    const double horizon = 10.0 * config_.rate;
    Request r;
    while (ring_.Pop(r)) {
        ++taken_;
        std::int64_t frame = bufferStart;
        if (exact) {
            const double time = double(r.reading - origin_) + double(config_.latency);
            const double offset = std::round((time - placementTime_) / period_);
            if (offset < 0.0)
                late_.fetch_add(1, std::memory_order_relaxed);
            else if (offset < horizon)
                frame = bufferStart + std::int64_t(offset);
        }
        auto slot = std::find_if(pending_.begin(), pending_.end(),
                                 [](const Pending& p) { return !p.used; });
        if (slot == pending_.end()) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        *slot = Pending{r.sound, frame, nextOrder_++, r.mode, true};
    }
}

void Mixer::Start(const Pending& p) {
    placed_.fetch_add(1, std::memory_order_relaxed);
    if (p.mode == Mode::Overlay) {
        if (p.sound == nullptr)
            return;
        auto slot = std::find_if(overlays_.begin(), overlays_.end(),
                                 [](const Voice& v) { return v.sound == nullptr; });
        if (slot == overlays_.end()) // all busy: the oldest-started one gives way
            slot = std::max_element(
                overlays_.begin(), overlays_.end(),
                [](const Voice& a, const Voice& b) { return a.position < b.position; });
        *slot = Voice{p.sound, 0, 0};
        return;
    }
    if (current_.sound != nullptr) {
        auto slot = std::find_if(fading_.begin(), fading_.end(),
                                 [](const Voice& v) { return v.sound == nullptr; });
        if (slot == fading_.end())
            slot = std::min_element(
                fading_.begin(), fading_.end(),
                [](const Voice& a, const Voice& b) { return a.fadeLeft < b.fadeLeft; });
        *slot = current_;
        slot->fadeLeft = config_.fadeFrames;
    }
    current_ = Voice{p.sound, 0, 0};
}

void Mixer::MixVoice(Voice& voice, float* out, int from, int to, bool fading) {
    if (voice.sound == nullptr)
        return;
    const auto ch = std::size_t(config_.channels);
    const std::size_t frames = voice.sound->Frames();
    const float* samples = voice.sound->samples.data();
    for (int i = from; i < to && voice.position < frames; ++i) {
        float gain = 1.0f;
        if (fading) {
            if (voice.fadeLeft <= 0)
                break;
            gain = (float(voice.fadeLeft) - 0.5f) / float(config_.fadeFrames);
            --voice.fadeLeft;
        }
        const float* in = samples + voice.position * ch;
        float* o = out + std::size_t(i) * ch;
        for (std::size_t c = 0; c < ch; ++c)
            o[c] += gain * in[c];
        ++voice.position;
    }
    if (voice.position >= frames || (fading && voice.fadeLeft <= 0))
        voice = Voice{};
}

void Mixer::Mix(float* out, int from, int to) {
    MixVoice(current_, out, from, to, false);
    for (Voice& v : fading_)
        MixVoice(v, out, from, to, true);
    for (Voice& v : overlays_)
        MixVoice(v, out, from, to, false);
}

void Mixer::Render(float* out, int frames, std::int64_t callbackReading) {
    if (frames <= 0)
        return;
    callbacks_.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t bufferStart = framesRendered_.load(std::memory_order_relaxed);
    UpdateFrameClock(callbackReading);
    UpdatePlacement(frames);
    TakeRequests(bufferStart);
    std::fill(out, out + std::size_t(frames) * std::size_t(config_.channels), 0.0f);

    const std::int64_t bufferEnd = bufferStart + frames;
    int cursor = 0;
    for (;;) {
        // The earliest request due in this buffer; of equal frames, the one that came first.
        Pending* next = nullptr;
        for (Pending& p : pending_) {
            if (p.used && p.frame < bufferEnd &&
                (next == nullptr || p.frame < next->frame ||
                 (p.frame == next->frame && p.order < next->order)))
                next = &p;
        }
        const int at = next == nullptr
                           ? frames
                           : int(std::max(next->frame, bufferStart + cursor) - bufferStart);
        Mix(out, cursor, at);
        cursor = at;
        if (next == nullptr)
            break;
        Start(*next);
        next->used = false;
    }
    for (std::size_t i = 0, n = std::size_t(frames) * std::size_t(config_.channels); i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesRendered_.store(bufferEnd, std::memory_order_relaxed);
    PublishQuiet(callbackReading);
}

} // namespace tambrix
