/*
 * Plays requested sounds at chosen frames of the output stream. Submit pushes requests into one
 * ring; Render pops them, has Place turn each reading into a frame through the clock, holds them
 * as pending until that frame comes up, and mixes the voices they start. Each accepted request is
 * handed back exactly once through a second ring, when it is left out, dropped, cut off or played
 * to its end. The submitting side counts what is still out, which tells it when a sound is no
 * longer in use.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

// The clock is built from the raw argument before the body runs, so the same lower limits appear
// twice. They keep later divisions, such as the one by fadeFrames, away from zero.
Mixer::Mixer(const Config& config)
    : config_(config), clock_(double(std::max<std::int64_t>(config.counterFrequency, 1)),
                              std::max(config.rate, 1), std::max(config.nominalFrames, 1)) {
    config_.rate = std::max(config_.rate, 1);
    config_.channels = std::max(config_.channels, 1);
    config_.nominalFrames = std::max(config_.nominalFrames, 1);
    config_.counterFrequency = std::max<std::int64_t>(config_.counterFrequency, 1);
    config_.fadeFrames = std::max(config_.fadeFrames, 1);
}

// Returns are collected first so that requests already finished make room. The limit on requests
// out is also what keeps the return ring from overflowing. On false the mixer has not taken the
// sound.
bool Mixer::Submit(const MixerSound* sound, std::int64_t reading, Mode mode, WhenLate whenLate) {
    CollectReturns();
    if (outTotal_ == kRequestRoom || !requests_.Push(Request{sound, reading, mode, whenLate})) {
        ++refused_;
        return false;
    }
    // A sound submitted again while still out shares one entry. Render may finish the request
    // before it is entered here, but its return stays in the ring until the next CollectReturns.
    auto entry =
        std::find_if(out_.begin(), out_.end(), [&](const Out& o) { return o.sound == sound; });
    if (entry == out_.end())
        out_.push_back(Out{sound, 1});
    else
        ++entry->count;
    ++outTotal_;
    return true;
}

void Mixer::CollectReturns() {
    Returned r;
    while (returns_.Pop(r)) {
        auto entry = std::find_if(out_.begin(), out_.end(),
                                  [&](const Out& o) { return o.sound == r.sound; });
        if (entry != out_.end() && --entry->count == 0)
            out_.erase(entry);
        --outTotal_;
        lastReturnReading_ = r.callbackReading;
    }
}

// False means that every accepted request for this sound has come back; the callback hands a sound
// back only after its last read of the samples.
bool Mixer::Holds(const MixerSound* sound) {
    CollectReturns();
    return std::any_of(out_.begin(), out_.end(), [&](const Out& o) { return o.sound == sound; });
}

// `quietSince` is written even when the result is false; it is the reading of the callback that
// made the latest collected return.
bool Mixer::Quiet(std::int64_t& quietSince) {
    CollectReturns();
    quietSince = lastReturnReading_;
    return outTotal_ == 0;
}

void Mixer::GiveBack(const MixerSound* sound) {
    // Never full: no more requests are out than the ring holds.
    returns_.Push(Returned{sound, callbackReading_});
}

Mixer::Stats Mixer::GetStats() const {
    Stats s;
    s.callbacks = callbacks_.load(std::memory_order_relaxed);
    s.passed = passed_.load(std::memory_order_relaxed);
    s.dropped = dropped_.load(std::memory_order_relaxed) + refused_;
    s.moves = moves_.load(std::memory_order_relaxed);
    s.placed = placed_.load(std::memory_order_relaxed);
    s.deferred = deferred_.load(std::memory_order_relaxed);
    return s;
}

Mixer::Placing Mixer::Place(const Request& request, std::int64_t bufferStart) {
    const std::int64_t reading = request.reading;
    if (!exact_.load(std::memory_order_relaxed))
        return {bufferStart, false};
    // A reading more than this far ahead is not a beat of this clock: it starts at once.
    constexpr double kHorizonSeconds = 10.0;
    // A deferred series goes on while its requests come at most this far apart: longer than the
    // period of the slowest tempo the spinner offers (20 per minute). A longer pause ends it.
    constexpr double kSeriesGapSeconds = 4.0;

    const auto due =
        std::int64_t(std::llround(clock_.PlaceSound(double(reading) + double(config_.latency))));
    // A late start delays the rest of its series equally, keeping the beats' spacing. With the
    // buffer at 10,000 and a request due at 9,900, the deferral is 100; the next, due at 33,900,
    // plays at 34,000, still 24,000 later. After a long pause the deferral also stays if the
    // request would otherwise fall on or before the previous one.
    const bool seriesGoesOn =
        deferral_ > 0 &&
        (double(reading - lastReading_) <= kSeriesGapSeconds * double(config_.counterFrequency) ||
         due <= lastFrame_);
    std::int64_t frame = due + (seriesGoesOn ? deferral_ : 0);
    if (frame < bufferStart) {
        // Gone by while the stream flowed, with the request at hand: it would be heard late.
        if (frame >= clock_.FlowsFrom() && request.whenLate == WhenLate::LeaveOut)
            return {frame, true};
        frame = bufferStart; // as soon as the stream flows
    }
    if (double(frame - bufferStart) >= kHorizonSeconds * config_.rate)
        frame = bufferStart;
    // Only requests that will play get here; one left out above leaves the series as it was.
    lastReading_ = reading;
    lastFrame_ = frame;
    deferral_ = std::max<std::int64_t>(0, frame - due);
    if (deferral_ > 0)
        deferred_.fetch_add(1, std::memory_order_relaxed);
    return {frame, false};
}

void Mixer::TakeRequests(std::int64_t bufferStart) {
    // Until the stream flows, its frames are tied to no reading: the requests wait in the ring.
    if (!clock_.Flowing())
        return;
    Request r;
    while (requests_.Pop(r)) {
        const auto [frame, passed] = Place(r, bufferStart);
        if (trace_ != nullptr)
            trace_->OnRequest(r.reading, frame, passed);
        if (passed) {
            passed_.fetch_add(1, std::memory_order_relaxed);
            GiveBack(r.sound);
            continue;
        }
        // Pending slots are limited in number. Without a free one the request must still be given
        // back, or it would count against Submit's limit for good.
        auto slot = std::find_if(pending_.begin(), pending_.end(),
                                 [](const Pending& p) { return !p.used; });
        if (slot == pending_.end()) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            GiveBack(r.sound);
            continue;
        }
        *slot = Pending{r.sound, frame, nextOrder_++, r.mode, true};
    }
}

// An overlay plays on top of everything else; any other request replaces the current sound, which
// fades out.
void Mixer::Start(const Pending& p) {
    placed_.fetch_add(1, std::memory_order_relaxed);
    if (p.sound == nullptr && p.mode == Mode::Overlay) {
        GiveBack(nullptr);
        return;
    }
    if (p.mode == Mode::Overlay) {
        auto slot = std::find_if(overlays_.begin(), overlays_.end(),
                                 [](const Voice& v) { return v.sound == nullptr; });
        if (slot == overlays_.end()) { // all busy: the oldest-started one gives way
            // Overlays all advance together from position 0, so the furthest position belongs to
            // the earliest start.
            slot = std::max_element(
                overlays_.begin(), overlays_.end(),
                [](const Voice& a, const Voice& b) { return a.position < b.position; });
            GiveBack(slot->sound);
        }
        *slot = Voice{p.sound, 0, 0};
        return;
    }
    // The replaced sound keeps its request out until its fade ends, because its samples are still
    // being read.
    if (current_.sound != nullptr) {
        auto slot = std::find_if(fading_.begin(), fading_.end(),
                                 [](const Voice& v) { return v.sound == nullptr; });
        if (slot == fading_.end()) {
            // The voice with the least fade left is the one nearest to silence, so cutting it
            // short is heard least.
            slot = std::min_element(
                fading_.begin(), fading_.end(),
                [](const Voice& a, const Voice& b) { return a.fadeLeft < b.fadeLeft; });
            GiveBack(slot->sound);
        }
        *slot = current_;
        slot->fadeLeft = config_.fadeFrames;
    }
    current_ = Voice{p.sound, 0, 0};
    if (p.sound == nullptr) // a request for silence is done once it stopped what played
        GiveBack(nullptr);
}

// Adds to what `out` holds, so the buffer must be cleared first. Samples are interleaved and must
// have the mixer's channel count.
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
            // The half frame centres the ramp: with fadeFrames 4 the gains are 0.875, 0.625, 0.375
            // and 0.125.
            gain = (float(voice.fadeLeft) - 0.5f) / float(config_.fadeFrames);
            --voice.fadeLeft;
        }
        const float* in = samples + voice.position * ch;
        float* o = out + std::size_t(i) * ch;
        for (std::size_t c = 0; c < ch; ++c)
            o[c] += gain * in[c];
        ++voice.position;
    }
    // Reached even when the range is empty, so a sound without frames is given back too. Clearing
    // the voice frees its slot.
    if (voice.position >= frames || (fading && voice.fadeLeft <= 0)) {
        GiveBack(voice.sound);
        voice = Voice{};
    }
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
    callbackReading_ = callbackReading;
    const std::int64_t bufferStart = framesRendered_;
    // The clock must know this callback before TakeRequests places anything by it.
    clock_.Update(callbackReading, bufferStart);
    moves_.store(clock_.Moves(), std::memory_order_relaxed);
    if (trace_ != nullptr)
        trace_->OnCallback(callbackReading, bufferStart, frames,
                           clock_.ReadingOfFrame(bufferStart));
    TakeRequests(bufferStart);
    std::fill(out, out + std::size_t(frames) * std::size_t(config_.channels), 0.0f);

    const std::int64_t bufferEnd = bufferStart + frames;
    int cursor = 0;
    // The buffer is mixed in pieces cut where requests start. With 512 frames and a request 100
    // frames in, 0 to 100 is mixed, the sound starts, then 100 to 512 is mixed with it. Each round
    // frees one pending slot, so the loop ends.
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
    // Voices are summed at full gain and can exceed the range together, so the limit is applied
    // once to the finished sum.
    for (std::size_t i = 0, n = std::size_t(frames) * std::size_t(config_.channels); i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesRendered_ = bufferEnd;
}

} // namespace tambrix
