#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// The three ways of sounding a beat. No call waits for the sound: it is started and plays on in
// the background. `beatReading` is the counter reading (of the Clock) that the beat belongs to,
// so the output can place it at its exact frame. A file's beat still looks at the file (a stat)
// and decodes it when it is new or changed since it was last decoded.
class BeatSound {
public:
    virtual ~BeatSound() = default;
    // The simple beep.
    virtual void Beep(std::int64_t beatReading) = 0;
    // A complete RIFF WAVE image in memory; null plays nothing.
    virtual void PlayImage(const std::uint8_t* image, std::int64_t beatReading) = 0;
    // A WAV file by path; where no playable WAV is found, the fallback sound.
    virtual void PlayFile(const std::string& path, std::int64_t beatReading) = 0;
    // Decodes a file ahead of its first beat, so that beat costs only the stat. Optional.
    virtual void Preload(const std::string& /*path*/) {}
    // Between the two, a run is under way: the output stays ready however far apart its beats
    // come. They nest. Optional.
    virtual void RunBegins() {}
    virtual void RunEnds() {}
};

// Tells the output of a run for as long as it lives.
class RunUnderWay {
public:
    explicit RunUnderWay(BeatSound* sound) : sound_(sound) {
        if (sound_)
            sound_->RunBegins();
    }
    ~RunUnderWay() {
        if (sound_)
            sound_->RunEnds();
    }
    RunUnderWay(const RunUnderWay&) = delete;
    RunUnderWay& operator=(const RunUnderWay&) = delete;

private:
    BeatSound* sound_;
};

} // namespace tambrix
