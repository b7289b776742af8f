/*
 * Takes eight bytes from the system's preferred generator, or MixedBits on failure.
 */
#include "settings/RandomBits.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace tambrix {

std::uint64_t RandomBits(unsigned attempt) {
    std::uint64_t bits = 0;
    // The null algorithm handle is valid only with this flag; any non-negative status is success.
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        bits = MixedBits(::GetCurrentProcessId(), attempt);
    return bits;
}

} // namespace tambrix
