#include "audio/LineFit.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

LineFit::LineFit(double counterFrequency, double nominalPeriod)
    : frequency_(counterFrequency), nominalPeriod_(nominalPeriod) {}

std::size_t LineFit::Count() const {
    return std::min(kept_, clock::kBlocks);
}

const Block& LineFit::Latest(std::size_t i) const {
    return blocks_[(total_ - 1 - i) % clock::kBlocks];
}

Block& LineFit::LatestSlot(std::size_t i) {
    return blocks_[(total_ - 1 - i) % clock::kBlocks];
}

double LineFit::At(double frame) const {
    return point_.offset + drift_ * (frame - point_.frame) * nominalPeriod_;
}

double LineFit::WithoutNewest(double frame, std::size_t skip) const {
    return WithoutNewest(frame, skip, drift_);
}

double LineFit::WithoutNewest(double frame, std::size_t skip, double drift) const {
    const std::size_t last = std::min(Count(), skip + clock::kLineBlocks);
    double sum = 0.0;
    for (std::size_t i = skip; i < last; ++i) {
        const Block& b = Latest(i);
        sum += b.offset + drift * (frame - b.frame) * nominalPeriod_;
    }
    return last > skip ? sum / double(last - skip) : 0.0;
}

void LineFit::Shift(double step, std::size_t newest) {
    for (std::size_t i = newest; i < Count(); ++i)
        LatestSlot(i).offset += step;
    if (Count() > 0)
        Draw();
}

void LineFit::Add(const Block& block) {
    blocks_[total_++ % clock::kBlocks] = block;
    ++kept_;
    Draw();
}

void LineFit::KeepNewest(std::size_t newest) {
    kept_ = std::min(kept_, newest);
    if (Count() > 0)
        Draw();
}

void LineFit::Forget() {
    total_ = 0;
    kept_ = 0;
    drift_ = 0.0;
    point_ = Block{};
    drawn_ = false;
    spread_ = 0.0;
}

double LineFit::SpannedSeconds() const {
    const std::size_t count = Count();
    return count > 0 ? (Latest(0).frame - Latest(count - 1).frame) * nominalPeriod_ / frequency_
                     : 0.0;
}

void LineFit::Draw() {
    const std::size_t count = Count();
    // The drift: the median of the slopes between blocks far enough apart.
    std::size_t pairs = 0;
    const double minApart = clock::kDriftPairSeconds * frequency_ / nominalPeriod_;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const Block& newer = Latest(i);
            const Block& older = Latest(j);
            const double apart = newer.frame - older.frame;
            if (apart >= minApart)
                slopes_[pairs++] = (newer.offset - older.offset) / (apart * nominalPeriod_);
        }
    // Drawn towards zero while the blocks span little time.
    const double spanned = SpannedSeconds();
    const double weight = spanned * spanned /
                          (spanned * spanned + clock::kDriftSpanSeconds * clock::kDriftSpanSeconds);
    drift_ = pairs > 0 ? weight * std::clamp(MedianOf(slopes_.data(), pairs), -clock::kMaxDrift,
                                             clock::kMaxDrift)
                       : 0.0;
    // The offset: the latest blocks carried along the drift to the newest one, leaving the newest
    // itself out: if it is the first one after a move, it must not bend the line before the move
    // is known.
    point_ = Block{Latest(0).frame, WithoutNewest(Latest(0).frame, count > 1 ? 1 : 0)};
    drawn_ = true;
    // How far blocks scatter about the line.
    for (std::size_t i = 0; i < count; ++i)
        residuals_[i] = std::abs(Latest(i).offset - At(std::round(Latest(i).frame)));
    spread_ = count >= clock::kMoveMinBlocks
                  ? clock::kMadToSpread * MedianOf(residuals_.data(), count)
                  : 0.0;
}

} // namespace tambrix
