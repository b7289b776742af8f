#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tambrix {

// Callbacks averaged over half a second: one point of the frame clock's line.
struct Block {
    double frame = 0.0;  // mean frame of its callbacks
    double offset = 0.0; // mean offset (entry - frame x nominal period), counter units
};

// The block being filled. The server asks for data in its own rhythm (a sawtooth of several ms,
// pairs of back-to-back callbacks), so single callbacks say little; over a block of several of
// those rounds the mean is steady. Callbacks far from the block's median (a held-up audio thread
// and its catch-up) are left out of the mean.
class CallbackBlock {
public:
    CallbackBlock(double counterFrequency, double nominalPeriod);

    // Starts a new block at `frame`, leaving out what the current one holds.
    void Restart(std::int64_t frame);
    void Add(std::int64_t frame, double offset);
    // Whether the block spans its full length at `frame`.
    bool Full(std::int64_t frame) const;
    // The block's mean, or nothing for a block of too few callbacks (a stalled audio thread).
    // The block is empty afterwards.
    std::optional<Block> Close();
    // The plain mean of the offsets so far, while there is no line yet; nothing when empty.
    std::optional<double> RunningMean() const;

    // Room for half a second of callbacks down to 64 frames each.
    static constexpr std::size_t kRoom = 512;

private:
    double frequency_;
    double nominalPeriod_;
    std::array<double, kRoom> offsets_{};
    std::array<double, kRoom> frames_{};
    std::size_t count_ = 0;
    double start_ = 0.0; // frame
};

// The median of n values; reorders them.
double MedianOf(double* first, std::size_t n);

} // namespace tambrix
