/*
 * Combines clock, process and attempt by arithmetic alone.
 */
#include "settings/RandomBits.h"

#include <chrono>

namespace tambrix {

std::uint64_t MixedBits(std::uint64_t processId, unsigned attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The odd multiplier keeps different clock readings different modulo 2^64.
    return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15ULL ^ (processId << 32) ^ attempt;
}

} // namespace tambrix
