#include "platform/controls/SaveOnDisplayLoss.h"

namespace tambrix {

// The window system of Windows never ends the program from under it: the session's end is asked
// first (WM_QUERYENDSESSION, which runs the close query and so writes the settings).
SaveOnDisplayLoss::SaveOnDisplayLoss(std::function<void()>) {}

SaveOnDisplayLoss::~SaveOnDisplayLoss() = default;

} // namespace tambrix
