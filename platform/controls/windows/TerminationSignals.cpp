#include "platform/controls/TerminationSignals.h"

namespace tambrix {

// A windowed program on Windows is asked to end through its window: the close command of another
// program (taskkill without /F) comes as WM_CLOSE, log-off and shut-down as WM_QUERYENDSESSION,
// and the form answers both. There are no signals to turn into requests.
struct TerminationSignals::Impl {};

TerminationSignals::TerminationSignals(std::function<void()>) {}

TerminationSignals::~TerminationSignals() = default;

} // namespace tambrix
