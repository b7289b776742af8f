/*
 * Replaces real sound output in tests: each BeatSound call becomes a Call value in one vector,
 * which a test then inspects whole, by count or by beat readings alone.
 */
#pragma once

#include "platform/core/BeatSound.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tambrix::test {

// A BeatSound that sounds nothing and records every call, in order.
class RecordingSound : public BeatSound {
public:
    enum class Kind { Beep, Image, File };

    struct Call {
        Kind kind;
        std::string path;                    // PlayFile only
        // The caller's pointer, not a copy of the bytes, so the image must outlive any read
        // through it.
        const std::uint8_t* image = nullptr; // PlayImage only
        std::int64_t beatReading = 0;
    };

    void Beep(std::int64_t beatReading) override;
    void PlayImage(const std::uint8_t* image, std::int64_t beatReading) override;
    void PlayFile(const std::string& path, std::int64_t beatReading) override;

    // Refers to the live list: later calls appear in it and may invalidate iterators.
    const std::vector<Call>& Calls() const { return calls_; }
    std::size_t Count() const { return calls_.size(); }
    std::vector<std::int64_t> Readings() const;
    void Clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

} // namespace tambrix::test
