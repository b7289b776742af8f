#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// A beat asked for: which sound, and the counter reading it belongs to. It names its sound rather
// than holding it, so that a beat kept while a device opens is played in that device's format.
struct BeatCue {
    enum class Sound : std::uint8_t { Beep, Image, File };

    Sound sound = Sound::Beep;
    const std::uint8_t* image = nullptr; // Image: a complete RIFF image; null plays nothing
    std::string path;                    // File
    std::int64_t reading = 0;
};

} // namespace tambrix
