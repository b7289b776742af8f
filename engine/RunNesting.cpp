#include "engine/RunNesting.h"

#include "engine/BeatLoop.h"

namespace tambrix {

void RunNesting::Start(MetronomeState& state, const TimeAndEvents& timeAndEvents, RunHooks& hooks,
                       const std::string& decimalSeparator) {
    if (depth_ >= kDeepestRunNesting) {
        BeginRun(state, *timeAndEvents.clock, hooks);
        return;
    }
    // The outermost run holds what the desktop lends the poll for the whole run (PollPriority),
    // asked for before its start reading, so that the ask's bus round trip delays no beat.
    const RunHold hold(depth_ == 0 ? timeAndEvents.pollPriority : nullptr);
    // A run can end by an exception (no high-resolution counter): its level ends with it.
    ++depth_;
    struct LevelEnd {
        int& depth;
        ~LevelEnd() { --depth; }
    } levelEnd{depth_};
    RunBeats(state, timeAndEvents, hooks, decimalSeparator);
}

} // namespace tambrix
