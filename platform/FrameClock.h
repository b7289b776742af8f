#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tambrix {

// Maps output frames to counter time, learnt from the audio callback's entry times.
//
// Each callback is entered some time before its first frame is heard; that time scatters by
// several ms from one callback to the next (the server asks for data in its own rhythm, in
// pairs, in bursts, and the audio thread is sometimes held up), but on average it keeps a fixed
// distance from the frame. The clock fits a straight line through (frame, entry time) over the
// latest 20 seconds or so, leaving out callbacks far off the line, with the device's rate held
// close to the nominal one until enough data say otherwise. Sounds are placed by a second line
// that follows the fit only slowly, so that the fit's wander never shows up as an uneven beat;
// only a stream that moved as a whole (the device ran dry and resumed later) makes it jump.
// docs/frame-clock.md explains the constants and the reasons for them.
class FrameClock {
public:
    // `counterFrequency` counter units per second, `rate` frames per second, `bufferFrames` the
    // usual number of frames per callback.
    FrameClock(double counterFrequency, int rate, int bufferFrames);

    // One callback, entered at counter reading `entry`, whose buffer starts at `frame` (frame 0 is
    // the first one ever rendered; frames only grow).
    void Update(std::int64_t entry, std::int64_t frame);

    // The counter reading at which `frame` is placed: the reading of a sound that starts at it.
    // Valid once Update has been called.
    double ReadingOfFrame(std::int64_t frame) const;
    // The frame (fractional) placed at counter reading `reading`.
    double FrameOfReading(double reading) const;

    // Counter units per frame, as learnt.
    double Period() const { return period_; }
    // How many times the stream moved and the placement jumped with it.
    std::uint64_t Follows() const { return follows_; }
    // The current distance of the placement from the fit, in counter units.
    double PlacementError() const { return placement_ - fitAtLatest_; }

private:
    struct Point {
        std::int64_t frame = 0;
        double offset = 0.0; // entry - frame x nominal period, from origin_
    };
    void Fit(std::int64_t latestFrame);
    bool StreamMoved(double limit, double& shift) const;

    double frequency_;
    double nominalPeriod_;
    double bufferSpan_;
    bool started_ = false;
    bool inBurst_ = true;
    std::int64_t origin_ = 0;      // the first callback's entry
    std::int64_t firstUsable_ = 0; // frame of the first callback after the start-up burst
    std::int64_t lastEntry_ = 0;

    static constexpr std::size_t kCapacity = 2048;
    std::array<Point, kCapacity> points_{};
    std::array<double, kCapacity> scratch_{};
    std::size_t count_ = 0; // points ever added since the last restart; the latest kCapacity kept
    // The fit: offset(frame) = intercept_ + rate_ x (frame - latestFrame_) x nominal period.
    double intercept_ = 0.0;
    double rate_ = 0.0;   // relative deviation of the real period from the nominal one
    double spread_ = 0.0; // robust standard deviation of the entries about the fit
    std::int64_t latestFrame_ = 0;
    double fitAtLatest_ = 0.0; // the fit's offset at latestFrame_

    // The placement: offset at placementFrame_, advancing with period_.
    double placement_ = 0.0;
    std::int64_t placementFrame_ = 0;
    double period_ = 0.0;
    std::uint64_t follows_ = 0;
};

} // namespace tambrix
