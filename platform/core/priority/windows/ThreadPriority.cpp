#include "platform/core/priority/ThreadPriority.h"

namespace tambrix {

// Windows has no real-time priority of its own to tell: MMCSS or a time-critical level.
std::string ThreadPriority::Describe() const {
    switch (kind) {
    case Kind::RealTime:
        return "real time";
    case Kind::Raised:
        return "raised (level " + std::to_string(value) + ")";
    case Kind::Normal:
        break;
    }
    return "normal (level " + std::to_string(value) + ")";
}

} // namespace tambrix
