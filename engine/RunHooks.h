#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// What a run needs of the window and of the beat output, without knowing either.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual std::string TempoText() = 0;                  // the tempo as the user typed it
    virtual void SetReadout(const std::string& text) = 0; // the measured tempo shown
    virtual void FocusStopButton() = 0;
    virtual void SoundOneBeat(std::int64_t beatReading) = 0;
};

} // namespace tambrix
