#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// The run-time state that every handler and the beat loop share. There is exactly one instance,
// `State`, zero-initialised before any handler runs; the window does not own it.
struct MetronomeState {
    std::string SoundFileName;                       // empty: the embedded click
    const std::uint8_t* DefaultSound = nullptr;      // the embedded click's RIFF image
    const void* DefaultSoundResource = nullptr;      // the click as located
    const void* DefaultSoundHandle = nullptr;        // the click as loaded
    std::string ProgramDir;                          // the executable's folder, ending in '/'
    bool StopRequested = false;
    bool PcSpeakerSelected = false;
    bool StartingUp = false;
    std::int32_t Tempo = 0;                          // beats per minute, as last parsed
    std::int32_t TempoError = 0;                     // error position of that parse, 0 = none
    double BeatPeriod = 0.0;                         // seconds per beat
    std::int32_t BeatCount = 0;
    std::int64_t RunStart = 0;                       // counter readings
    std::int64_t RunEnd = 0;
    std::int64_t LastBeat = 0;
    std::int64_t CounterFrequency = 0;               // counts per second
    std::int64_t CounterNow = 0;
};

inline MetronomeState State{};

} // namespace tambrix
