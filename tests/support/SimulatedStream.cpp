/*
 * Turns a stream description into a sequence of callback entry times. The setters only fill in
 * fields; Next takes the reading at which a buffer's first frame is heard, adds that callback's
 * stray and finally applies the hold-up. Next advances the callback number and draws from the
 * random generator, so callbacks come strictly in order, while HeardAt changes nothing and can be
 * asked at any time.
 */
#include "tests/support/SimulatedStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tambrix::test {

StreamDescription& StreamDescription::Format(int framesPerSecond, int framesPerBuffer,
                                             std::int64_t counterFrequency,
                                             std::int64_t originReading) {
    rate = framesPerSecond;
    bufferFrames = framesPerBuffer;
    frequency = counterFrequency;
    origin = originReading;
    return *this;
}

StreamDescription& StreamDescription::StartingLate(double seconds) {
    lateStart = seconds;
    return *this;
}

StreamDescription& StreamDescription::Drifting(double relative) {
    drift = relative;
    return *this;
}

StreamDescription& StreamDescription::Bursting(int buffers, double stallSeconds) {
    burst = buffers;
    stall = stallSeconds;
    return *this;
}

StreamDescription& StreamDescription::Sawtooth(double from, double to, int callbacks,
                                               double middleLate) {
    sawFrom = from;
    sawTo = to;
    sawCallbacks = callbacks;
    sawMiddleLate = middleLate;
    return *this;
}

StreamDescription& StreamDescription::Scattered(double seconds, std::uint32_t randomSeed) {
    scatter = seconds;
    seed = randomSeed;
    return *this;
}

StreamDescription& StreamDescription::BusyAtStart(double seconds, int oneIn, double most) {
    busySeconds = seconds;
    busyOneIn = oneIn;
    busyMost = most;
    return *this;
}

StreamDescription& StreamDescription::Moving(double from, double by) {
    moveFrom = from;
    moveBy = by;
    return *this;
}

StreamDescription& StreamDescription::Draining(double seconds, double slower) {
    drainSeconds = seconds;
    drainSlower = slower;
    return *this;
}

StreamDescription& StreamDescription::HeldUp(double from, double seconds) {
    holdFrom = from;
    holdSeconds = seconds;
    return *this;
}

StreamDescription& StreamDescription::Late(std::function<double(std::int64_t)> seconds) {
    late = std::move(seconds);
    return *this;
}

SimulatedStream::SimulatedStream(StreamDescription description)
    : d_(std::move(description)), random_(d_.seed) {}

double SimulatedStream::HeardAt(double frame) const {
    const double sinceOrigin =
        Counts(d_.lateStart) + frame * double(d_.frequency) / d_.rate * (1.0 + d_.drift);
    // The threshold counts from the origin, late start and drift included, and is compared before
    // the move is added, so a negative move cannot undo itself.
    const bool moved = d_.moveBy != 0.0 && sinceOrigin >= Counts(d_.moveFrom);
    return double(d_.origin) + sinceOrigin + (moved ? Counts(d_.moveBy) : 0.0);
}

double SimulatedStream::Offset(std::int64_t k) {
    const double buffer = double(d_.bufferFrames) * double(d_.frequency) / d_.rate;
    // With a burst of 3 the offsets are 0, -1, -2, -3 buffers and then stay at -3. This cancels
    // the frames' own spacing: without other habits, callbacks 0 to 3 enter together and callback
    // 4 one buffer later.
    double offset = -double(std::min<std::int64_t>(k, d_.burst)) * buffer;
    // With a slowdown of 1.5, each callback after the burst falls half a buffer further behind,
    // until the cap.
    if (k >= d_.burst)
        offset +=
            Counts(d_.stall) + std::min(double(k - d_.burst) * buffer * (d_.drainSlower - 1.0),
                                        Counts(d_.drainSeconds));
    // A round of one callback would divide by zero below. Five callbacks from 0 to 4 ms give 0, 1,
    // 2, 3, 4 ms, with phase 2 as the middle.
    if (d_.sawCallbacks > 1) {
        const std::int64_t phase = k % d_.sawCallbacks;
        offset += Counts(d_.sawFrom +
                         (d_.sawTo - d_.sawFrom) * double(phase) / double(d_.sawCallbacks - 1));
        if (phase == d_.sawCallbacks / 2)
            offset += Counts(d_.sawMiddleLate);
    }
    // Drawn in whole counts, the scatter first, so that a seed gives the same callbacks whatever
    // else the stream does.
    if (d_.scatter > 0.0) {
        const std::int64_t most = std::llround(Counts(d_.scatter));
        offset += double(std::uniform_int_distribution<std::int64_t>(-most, most)(random_));
    }
    // Rounded down: 1 s of 512-frame buffers at 48 kHz is 93 callbacks. Later callbacks draw
    // nothing here.
    const auto busyCallbacks = std::int64_t(d_.busySeconds * d_.rate / d_.bufferFrames);
    if (k < busyCallbacks && std::uniform_int_distribution<int>(0, d_.busyOneIn - 1)(random_) == 0)
        offset += double(std::uniform_int_distribution<std::int64_t>(
            0, std::llround(Counts(d_.busyMost)))(random_));
    if (d_.late)
        offset += Counts(d_.late(k));
    return offset;
}

SimulatedStream::Callback SimulatedStream::Next() {
    const std::int64_t k = next_++;
    const std::int64_t frame = k * std::int64_t(d_.bufferFrames);
    double entry = HeardAt(double(frame)) + Offset(k);
    const double holdStart = double(d_.origin) + Counts(d_.holdFrom);
    // Entries due during the hold all take its end as their reading; later ones are already past
    // it, so max leaves them alone.
    if (d_.holdSeconds > 0.0 && entry >= holdStart)
        entry = std::max(entry, holdStart + Counts(d_.holdSeconds));
    return {std::llround(entry), frame};
}

} // namespace tambrix::test
