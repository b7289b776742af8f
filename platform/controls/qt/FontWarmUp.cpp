#include "platform/controls/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace tambrix {

std::jthread StartFontWarmUp() {
    // Fontconfig builds its configuration once per process, safely from any thread; Qt's font
    // database then takes the one already built.
    return std::jthread([] { FcInit(); });
}

} // namespace tambrix
