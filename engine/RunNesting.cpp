#include "engine/RunNesting.h"

#include "engine/BeatLoop.h"

namespace tambrix {

void RunNesting::Start(MetronomeState& state, const TimeAndEvents& timeAndEvents, RunHooks& hooks,
                       const std::string& decimalSeparator) {
    if (depth_ >= kDeepestRunNesting) {
        BeginRun(state, *timeAndEvents.clock, hooks);
        return;
    }
    // A run can end by an exception (no high-resolution counter): its level ends with it.
    ++depth_;
    struct LevelEnd {
        int& depth;
        ~LevelEnd() { --depth; }
    } levelEnd{depth_};
    RunBeats(state, timeAndEvents, hooks, decimalSeparator);
}

} // namespace tambrix
