/*
 * Tells a priority in words, so that Raised at -10 with shortSlices gives "nice -10, short
 * slices".
 */
#include "platform/core/priority/ThreadPriority.h"

namespace tambrix {

std::string ThreadPriority::Describe() const {
    const std::string slices = shortSlices ? ", short slices" : "";
    switch (kind) {
    case Kind::RealTime:
        // The slices are left out here, even when shortSlices is set.
        return "real time " + std::to_string(value);
    case Kind::Raised:
        return "nice " + std::to_string(value) + slices;
    case Kind::Normal:
        break;
    }
    return "normal (nice " + std::to_string(value) + ")" + slices;
}

} // namespace tambrix
