#include "platform/controls/FontWarmUp.h"

namespace tambrix {

// The system's fonts are ready before the program starts: nothing to prepare.
std::jthread StartFontWarmUp() {
    return {};
}

} // namespace tambrix
