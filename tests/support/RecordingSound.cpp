/*
 * Appends one record per call to a single list, so the order across the kinds of sound is kept;
 * the fields a kind doesn't use stay empty or null.
 */
#include "tests/support/RecordingSound.h"

namespace tambrix::test {

void RecordingSound::Beep(std::int64_t beatReading) {
    calls_.push_back({Kind::Beep, {}, nullptr, beatReading});
}

void RecordingSound::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    calls_.push_back({Kind::Image, {}, image, beatReading});
}

void RecordingSound::PlayFile(const std::string& path, std::int64_t beatReading) {
    calls_.push_back({Kind::File, path, nullptr, beatReading});
}

// Gives one reading per call of any kind, in call order, repeats included.
std::vector<std::int64_t> RecordingSound::Readings() const {
    std::vector<std::int64_t> readings;
    readings.reserve(calls_.size());
    for (const auto& call : calls_)
        readings.push_back(call.beatReading);
    return readings;
}

} // namespace tambrix::test
