#pragma once

#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "platform/core/TimeAndEvents.h"

#include <string>

namespace tambrix {

// The most runs under way at once: the outermost run and those started inside its coarse waits.
// Every level costs stack and adds one beat to the end of the runs (one Stop ends every level,
// each outer level sounding one more beat), so a held Start key must not nest without end. Eight
// levels hold every deliberate use and keep a Stop to at most eight more beats: 5.3 s at the
// start-up tempo of 90 per minute, 24 s at the spinner's slowest, 20.
inline constexpr int kDeepestRunNesting = 8;

// The Start button: a run, nested inside the runs under way.
class RunNesting {
public:
    // Runs the beat loop until a stop is requested. At the deepest nesting a Start runs no new
    // level: the innermost run starts afresh (BeginRun) and beats on from its coarse wait, as a
    // run started by this press would, with one level less to end. Only the outermost level asks
    // for real time for the run (RunHold), so nested and runaway Starts ask nothing.
    void Start(MetronomeState& state, const TimeAndEvents& timeAndEvents, RunHooks& hooks,
               const std::string& decimalSeparator);

    // How many runs are under way.
    int Depth() const { return depth_; }

private:
    int depth_ = 0;
};

} // namespace tambrix
