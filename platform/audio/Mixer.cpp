/*
 * Turns sound requests into mixed output samples, starting each sound at a chosen frame inside a
 * buffer. Submit queues a request from outside the audio callback; Render, run once per callback,
 * first feeds the frame clock, then moves queued requests into pending slots with a start frame,
 * and mixes the buffer in pieces between those starts. Voices and requests hold bare pointers, so
 * a sound must outlive its use here. At its end each render publishes what it still holds, and
 * from that Quiet tells when everything has played out and MayRead whether a sound can still be
 * touched.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tambrix {

Mixer::Mixer(const Config& config)
    : config_(config), clock_(double(std::max<std::int64_t>(config.counterFrequency, 1)),
                              std::max(config.rate, 1), std::max(config.nominalFrames, 1)) {
    // The clock is built before this body runs, so it clamps the raw config itself; these lines
    // give the rest of the mixer the same limits. fadeFrames is a divisor in MixVoice and must not
    // be zero.
    config_.rate = std::max(config_.rate, 1);
    config_.channels = std::max(config_.channels, 1);
    config_.nominalFrames = std::max(config_.nominalFrames, 1);
    config_.counterFrequency = std::max<std::int64_t>(config_.counterFrequency, 1);
    config_.fadeFrames = std::max(config_.fadeFrames, 1);
}

// A request counts as submitted only once it is in the ring. A full ring loses the request and
// returns false, and Quiet does not wait for it.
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
    // Read after the acquire load of quietThrough_, which pairs with the release in PublishQuiet,
    // so a matching count comes with its own reading.
    quietSince = quietSince_.load(std::memory_order_relaxed);
    return quietThrough == submitted;
}

void Mixer::PublishQuiet(std::int64_t callbackReading, bool sounding) {
    if (sounding) {
        quietThrough_.store(kSounding, std::memory_order_release);
        return;
    }
    // Further silent callbacks with nothing new taken leave the reading alone, so it stays that of
    // the callback in which the last sound ended.
    if (quietThrough_.load(std::memory_order_relaxed) != taken_) {
        quietSince_.store(callbackReading, std::memory_order_relaxed);
        quietThrough_.store(taken_, std::memory_order_release);
    }
}

Mixer::Stats Mixer::GetStats() const {
    Stats s;
    s.callbacks = callbacks_.load(std::memory_order_relaxed);
    s.passed = passed_.load(std::memory_order_relaxed);
    s.dropped = dropped_.load(std::memory_order_relaxed);
    s.resyncs = resyncs_.load(std::memory_order_relaxed);
    s.placed = placed_.load(std::memory_order_relaxed);
    return s;
}

void Mixer::TakeRequests(std::int64_t bufferStart) {
    const bool exact = exact_.load(std::memory_order_relaxed);
    // A reading more than this far ahead is not a beat of this clock: it starts at once.
    constexpr double kHorizonSeconds = 10.0;
    const double horizon = kHorizonSeconds * config_.rate;
    Request r;
    while (ring_.Pop(r)) {
        // Counted before the request can be skipped below: a late or dropped one must still bring
        // taken_ level with submitted_, or Quiet would stay false.
        ++taken_;
        std::int64_t frame = bufferStart;
        if (exact) {
            const double due =
                std::round(clock_.FrameOfReading(double(r.reading) + double(config_.latency)));
            // With a buffer starting at frame 96000 and a sound due at 96100, the offset is 100
            // and the sound starts 100 frames into this buffer. A due frame of 95990 gives -10:
            // its moment has gone, and it is skipped rather than played late.
            const double offset = due - double(bufferStart);
            if (offset < 0.0) {
                passed_.fetch_add(1, std::memory_order_relaxed);
                if (trace_ != nullptr)
                    trace_->OnRequest(r.reading, std::int64_t(due), true);
                continue;
            }
            if (offset < horizon)
                frame = bufferStart + std::int64_t(offset);
        }
        if (trace_ != nullptr)
            trace_->OnRequest(r.reading, frame, false);
        auto slot = std::find_if(pending_.begin(), pending_.end(),
                                 [](const Pending& p) { return !p.used; });
        if (slot == pending_.end()) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        *slot = Pending{r.sound, frame, nextOrder_++, r.mode, true};
    }
}

// Replace moves the current voice to a fading slot and takes its place; with a null sound it just
// fades the current one to silence. A null Overlay changes nothing but still counts as placed.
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
        // With every fading slot busy, the voice with the least fade left is cut, being at the
        // lowest gain.
        if (slot == fading_.end())
            slot = std::min_element(
                fading_.begin(), fading_.end(),
                [](const Voice& a, const Voice& b) { return a.fadeLeft < b.fadeLeft; });
        *slot = current_;
        slot->fadeLeft = config_.fadeFrames;
    }
    current_ = Voice{p.sound, 0, 0};
}

// Adds to what is already in out, so Render clears the buffer first. A voice that reaches its end
// or finishes its fade is reset at once, which frees its slot and drops its pointer before
// PublishHeld runs.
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
            // The half frame centres the ramp: with 48 fade frames the gain runs from 47.5/48 down
            // to 0.5/48.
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
    // Must come before TakeRequests, which asks the clock for frames and needs this callback's
    // entry in it.
    clock_.Update(callbackReading, bufferStart);
    resyncs_.store(clock_.Follows(), std::memory_order_relaxed);
    if (trace_ != nullptr)
        trace_->OnCallback(callbackReading, bufferStart, frames,
                           clock_.ReadingOfFrame(bufferStart));
    TakeRequests(bufferStart);
    std::fill(out, out + std::size_t(frames) * std::size_t(config_.channels), 0.0f);

    const std::int64_t bufferEnd = bufferStart + frames;
    int cursor = 0;
    // Starts at frames 100 and 300 of a 512-frame buffer give the pieces 0-100, 100-300 and
    // 300-512. Two starts on one frame give an empty piece between them, and the later request
    // wins the current voice.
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
    PublishQuiet(callbackReading, PublishHeld());
}

// Writes the held pointers under a version count that is odd while they change and even once they
// are complete, so a reader can detect a half-written set. Each render adds 2. Returns whether a
// voice or pending request remains.
bool Mixer::PublishHeld() {
    static_assert(kHeldSlots == 1 + std::tuple_size_v<decltype(fading_)> +
                                    std::tuple_size_v<decltype(overlays_)> +
                                    std::tuple_size_v<decltype(pending_)>);
    const std::uint64_t version = heldVersion_.load(std::memory_order_relaxed);
    heldVersion_.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    std::size_t slot = 0;
    bool sounding = false;
    const auto hold = [&](const MixerSound* sound) {
        held_[slot++].store(sound, std::memory_order_relaxed);
        sounding = sounding || sound != nullptr;
    };
    hold(current_.sound);
    for (const Voice& v : fading_)
        hold(v.sound);
    for (const Voice& v : overlays_)
        hold(v.sound);
    for (const Pending& p : pending_) {
        hold(p.used ? p.sound : nullptr);
        sounding = sounding || p.used; // a request for silence still waits for its frame
    }
    heldVersion_.store(version + 2, std::memory_order_release);
    // Pairs with the fence in RenderMark: a request submitted before a mark that does not count
    // this render is seen by the next render's TakeRequests.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return sounding;
}

std::uint64_t Mixer::RenderMark() const {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Halving gives the number of published renders: versions 6 and 7 both give 3.
    return heldVersion_.load(std::memory_order_acquire) / 2;
}

// Errs towards true. The mark must be taken after the last Submit of this sound; a mark of 3 then
// needs version 10 or more before false is possible.
bool Mixer::MayRead(const MixerSound* sound, std::uint64_t mark) const {
    const std::uint64_t version = heldVersion_.load(std::memory_order_acquire);
    // The render under way at the mark may have taken its requests before the last Submit; the
    // one after it took them all.
    if (version % 2 != 0 || version / 2 < mark + 2)
        return true;
    bool held = false;
    for (const auto& slot : held_)
        held = held || slot.load(std::memory_order_relaxed) == sound;
    std::atomic_thread_fence(std::memory_order_acquire);
    // A version that changed during the scan means the slots may mix two renders, so their answer
    // is not used.
    return held || heldVersion_.load(std::memory_order_relaxed) != version;
}

} // namespace tambrix
