/*
 * Turns measured sleep lateness into the length of the stretch before a beat. NoteWakeUp feeds a
 * ring of recent wake-ups and, once enough are known, sets learnt_ from the worst of them.
 * StretchFor bounds that value for one period and changes nothing; Summary reports from the same
 * ring.
 */
#include "platform/core/priority/WakeUpLateness.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tambrix {

namespace {

// Milliseconds with two decimals, whatever the C locale.
std::string Ms(long double seconds) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, double(seconds * 1000.0L),
                                   std::chars_format::fixed, 2);
    return std::string(text, end.ptr) + " ms";
}

} // namespace

long double WakeUpLateness::StretchFor(long double periodSeconds) const {
    // The outer max keeps clamp's bounds in order, as it requires: a period of 0.05 s gives a
    // share of 0.3 ms, raised to the 0.5 ms floor.
    const long double ceiling =
        std::max(kFloorSeconds, std::min(ceiling_, kCeilingShare * periodSeconds));
    return std::clamp(learnt_, kFloorSeconds, ceiling);
}

void WakeUpLateness::NoteWakeUp(long double lateSeconds, long double stretchSeconds) {
    if (!std::isfinite(lateSeconds))
        return;
    // An early wake-up counts as 0 late; once the ring is full, the oldest entry is overwritten.
    recent_[count_++ % kRemembered] = float(std::max(lateSeconds, 0.0L));
    afterStretch_ += lateSeconds > stretchSeconds;
    latest_ = stretchSeconds;
    shortest_ = count_ == 1 ? stretchSeconds : std::min(shortest_, stretchSeconds);
    longest_ = std::max(longest_, stretchSeconds);
    if (count_ < kLearnedAfter)
        return;
    const std::size_t known = std::min(count_, kRemembered);
    learnt_ = static_cast<long double>(
                  *std::max_element(recent_.begin(), recent_.begin() + std::ptrdiff_t(known))) +
              kMarginSeconds;
}

std::string WakeUpLateness::Summary() const {
    const std::size_t known = std::min(count_, kRemembered);
    std::array<float, kRemembered> sorted = recent_;
    std::sort(sorted.begin(), sorted.begin() + std::ptrdiff_t(known));
    const auto at = [&](double share) {
        // The index rounds down: with 128 known, p95 reads sorted[120].
        return known == 0
                   ? 0.0L
                   : static_cast<long double>(sorted[std::size_t(share * double(known - 1))]);
    };
    return "stretch " + Ms(latest_) + " (" + Ms(shortest_) + " to " + Ms(longest_) + ") over " +
           std::to_string(count_) + " wake-ups, " + std::to_string(afterStretch_) +
           " after their stretch; latest " + std::to_string(known) + " late by p50 " + Ms(at(0.5)) +
           ", p95 " + Ms(at(0.95)) + ", p99 " + Ms(at(0.99)) + ", worst " + Ms(at(1.0));
}

} // namespace tambrix
