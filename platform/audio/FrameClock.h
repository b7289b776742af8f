#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tambrix {

// Maps output frames to counter time, learnt from the audio callback's entry times.
//
// Each callback is entered some time before its first frame is heard; that time scatters by
// several ms from one callback to the next (the server asks for data in its own rhythm: in a
// sawtooth, in pairs, in a burst at the start, and the audio thread is sometimes held up), but on
// average it keeps a fixed distance from the frame. The clock averages the entries over blocks of
// half a second, leaving out callbacks far off, and draws a line through the blocks: its slope
// (the device's rate against the counter) is the median of the slopes between pairs of blocks,
// which a step or a stray block does not bend. Sounds are placed by a second line that follows
// this one only slowly, so that the estimate's wander never shows up as an uneven beat; only a
// stream that moved as a whole (the device ran dry and resumed later) makes it jump.
// docs/frame-clock.md explains the constants and the reasons for them.
class FrameClock {
public:
    // `counterFrequency` counter units per second, `rate` frames per second, `bufferFrames` the
    // usual number of frames per callback.
    FrameClock(double counterFrequency, int rate, int bufferFrames);

    // One callback, entered at counter reading `entry`, whose buffer starts at `frame` (frame 0 is
    // the first one ever rendered; frames only grow).
    void Update(std::int64_t entry, std::int64_t frame);

    // The counter reading at which `frame` is placed, and the (fractional) frame placed at a
    // counter reading. Valid once Update has been called.
    double ReadingOfFrame(std::int64_t frame) const;
    double FrameOfReading(double reading) const;

    // How many times the stream moved and the placement jumped with it.
    std::uint64_t Follows() const { return follows_; }

private:
    // Offsets are entry - frame x nominal period, from the first entry, in counter units.
    struct Block {
        double frame = 0.0; // mean frame of its callbacks
        double offset = 0.0;
    };
    void CloseBlock();
    double Estimate(std::int64_t frame) const;
    // The line's offset at `frame` from the latest blocks but the `skip` newest.
    double PhaseAt(double frame, std::size_t skip) const;

    double frequency_;
    double nominalPeriod_;
    double bufferSpan_;
    bool started_ = false;
    bool inBurst_ = true;
    std::int64_t origin_ = 0; // the first callback's entry
    std::int64_t lastEntry_ = 0;
    double usableFrom_ = 0.0; // frame of the first callback after the start-up burst

    // The block being filled: room for half a second of callbacks down to 64 frames each.
    static constexpr std::size_t kBlockRoom = 512;
    std::array<double, kBlockRoom> blockOffsets_{};
    std::array<double, kBlockRoom> blockFrames_{};
    std::size_t blockCount_ = 0;
    double blockStart_ = 0.0; // frame

    // The latest entries, for a stream that moved far: 16 callbacks are about 0.17 s at 512
    // frames, two rounds of the server's sawtooth.
    static constexpr std::size_t kRecentCallbacks = 16;
    std::array<double, kRecentCallbacks> recent_{};
    std::size_t recentCount_ = 0;
    bool settleStep_ = false; // after a jump, the next block settles its step

    // The latest blocks (30 s: the slope to a few ppm; the median of their pair slopes costs some
    // tens of microseconds every half second) and the line through them.
    static constexpr std::size_t kBlocks = 60;
    std::array<Block, kBlocks> blocks_{};
    std::size_t blockTotal_ = 0;
    std::array<double, kBlocks*(kBlocks - 1) / 2> slopes_{};
    std::array<double, kBlocks> residuals_{};
    double rate_ = 0.0; // relative deviation of the device's period from the nominal one
    Block anchor_{};    // a point of the line
    bool haveLine_ = false;
    double blockSpread_ = 0.0; // the same of the blocks

    // The placement: offset at placementFrame_, advancing with period_.
    double placement_ = 0.0;
    std::int64_t placementFrame_ = 0;
    double placementRate_ = 0.0; // the line's rate, smoothed
    double period_ = 0.0;        // the placement's: counter units per frame
    std::uint64_t follows_ = 0;
};

} // namespace tambrix
