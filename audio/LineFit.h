#pragma once

#include "audio/CallbackBlock.h"
#include "audio/FrameClockConstants.h"

#include <array>
#include <cstddef>

namespace tambrix {

// The line through the latest blocks: offset against frame. Its drift (the device's period
// against the nominal one, relative) is the median of the slopes between pairs of blocks, which a
// step or a stray block does not bend; its offset is the mean of the latest blocks carried along
// the drift. It also knows how far blocks scatter about it.
class LineFit {
public:
    LineFit(double counterFrequency, double nominalPeriod);

    // Whether a block has been added, so that there is a line.
    bool Drawn() const { return drawn_; }
    // The line's offset at `frame`.
    double At(double frame) const;
    double Drift() const { return drift_; }
    // How far blocks scatter about the line (a robust standard deviation); 0 with few blocks.
    double Spread() const { return spread_; }

    std::size_t Count() const;
    // The line's offset at `frame` as the latest blocks but the `newest` draw it: their mean, each
    // carried along the drift (or along `drift`) to `frame`.
    double WithoutNewest(double frame, std::size_t newest) const;
    double WithoutNewest(double frame, std::size_t newest, double drift) const;

    // Every block but the `newest` latest moves by `step`, and the line is drawn again: the drift
    // learnt so far stays, only the offset changes.
    void Shift(double step, std::size_t newest);
    // Only the `newest` latest blocks are kept, and the line is drawn again from them.
    void KeepNewest(std::size_t newest);
    // Every block goes: the line is as new, without building a new one (it is large for a stack).
    void Forget();
    // Seconds between the oldest and the newest block.
    double SpannedSeconds() const;
    // A new block; the line is drawn again.
    void Add(const Block& block);

private:
    // The i-th latest block, 0 the newest.
    const Block& Latest(std::size_t i) const;
    Block& LatestSlot(std::size_t i);
    void Draw();

    double frequency_;
    double nominalPeriod_;
    std::array<Block, clock::kBlocks> blocks_{};
    std::size_t total_ = 0; // blocks ever added
    std::size_t kept_ = 0;  // of them, the latest that the line may use
    std::array<double, clock::kBlocks*(clock::kBlocks - 1) / 2> slopes_{};
    std::array<double, clock::kBlocks> residuals_{};
    double drift_ = 0.0;
    Block point_{}; // a point of the line: at the newest block
    bool drawn_ = false;
    double spread_ = 0.0;
};

} // namespace tambrix
