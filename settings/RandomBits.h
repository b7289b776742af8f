#pragma once

#include <cstdint>

namespace tambrix {

// Bits for a save's temporary name that another program cannot guess: the system's random
// source, one implementation per system (linux/, windows/). Where that source fails, the clock,
// the process and `attempt` are mixed instead (MixedBits): creating the file exclusively does the
// rest, and a new attempt gives a new name.
std::uint64_t RandomBits(unsigned attempt);

// The stand-in for the random source: the steady clock's reading, `processId` and `attempt`.
std::uint64_t MixedBits(std::uint64_t processId, unsigned attempt);

} // namespace tambrix
