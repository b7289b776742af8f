#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// The run-time state that the window's handlers and the beat loop share. The main window owns
// the one instance and hands it by reference to each subsystem that needs it.
struct MetronomeState {
    std::string SoundFileName;                // empty: the embedded click
    const std::uint8_t* ClickImage = nullptr; // the embedded click's RIFF image
    std::string ProgramDir;                   // the executable's folder, ending in '/'
    bool StopRequested = false;
    bool BeepSelected = false; // the simple beep instead of a sound
    bool StartingUp = false;
    std::int32_t Tempo = 0;      // beats per minute, as last parsed
    std::int32_t TempoError = 0; // error position of that parse, 0 = none
    double BeatPeriod = 0.0;     // seconds per beat
    std::int32_t BeatCount = 0;
    std::int64_t RunStart = 0; // counter readings
    std::int64_t RunEnd = 0;
    std::int64_t LastBeat = 0;
    std::int64_t CounterFrequency = 0; // counts per second
    std::int64_t CounterNow = 0;
};

} // namespace tambrix
