#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// What a run needs of the window, without knowing it: the tempo text, the readout, the focus, and
// the beat itself, which the window sounds (the engine does not know which sound a beat makes).
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual std::string TempoText() = 0;                  // the tempo as the user typed it
    virtual void SetReadout(const std::string& text) = 0; // the measured tempo shown
    virtual void FocusStopButton() = 0;
    virtual void BeatDue(std::int64_t beatReading) = 0; // sounds the beat of this reading
};

} // namespace tambrix
