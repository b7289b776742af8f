#pragma once

#include <cstdint>

namespace tambrix {

// The line by which sounds are placed. It follows the frame clock's line slowly, its offset by at
// most a slew and its drift with a time constant, so that the line's wander never shows up as an
// uneven beat; only a moved stream makes it jump.
class Placement {
public:
    Placement(double counterFrequency, double nominalPeriod);

    // Moves on to `frame` at the placement's own period; the counter units that span at the
    // nominal period.
    double Advance(std::int64_t frame);
    // Takes the line's offset and drift as they are.
    void Jump(double offset, double drift);
    // Moves towards them: the offset by at most `slew` per counter unit over `span`, the drift
    // with kDriftFollowSeconds.
    void Follow(double offset, double drift, double span, double slew);

    double Offset() const { return offset_; }
    // From the first callback's entry `origin` on: the counter reading at which a frame is placed,
    // and the (fractional) frame placed at a reading.
    double ReadingOfFrame(std::int64_t origin, std::int64_t frame) const;
    double FrameOfReading(std::int64_t origin, double reading) const;

private:
    double frequency_;
    double nominalPeriod_;
    double offset_ = 0.0; // at frame_
    std::int64_t frame_ = 0;
    double drift_ = 0.0;
    double period_; // counter units per frame: the nominal one with the drift
};

} // namespace tambrix
