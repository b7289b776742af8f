/*
 * Takes eight bytes from the kernel, or MixedBits on failure.
 */
#include "settings/RandomBits.h"

#include <sys/random.h>
#include <unistd.h>

namespace tambrix {

std::uint64_t RandomBits(unsigned attempt) {
    std::uint64_t bits = 0;
    // A short count fails like -1, so half-filled bits are replaced.
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits = MixedBits(static_cast<std::uint64_t>(::getpid()), attempt);
    return bits;
}

} // namespace tambrix
