/*
 * Turns the entry times of audio callbacks into a running map between output frames and counter
 * readings. Each Update goes through the burst check, the pace check and the block being filled; a
 * closed block joins the line, and the placement then jumps to that line or creeps after it.
 * ReadingOfFrame and PlaceSound read the placement alone, against the origin that the first Update
 * sets.
 */
#include "audio/FrameClock.h"

#include "audio/FrameClockConstants.h"

#include <algorithm>

namespace tambrix {

// Rate and buffer size count as at least 1, which keeps the nominal period finite and the burst
// gap above zero.
FrameClock::FrameClock(double counterFrequency, int rate, int bufferFrames)
    : frequency_(counterFrequency), nominalPeriod_(counterFrequency / std::max(rate, 1)),
      bufferSpan_(nominalPeriod_ * std::max(bufferFrames, 1)),
      block_(counterFrequency, nominalPeriod_), line_(counterFrequency, nominalPeriod_),
      detector_(counterFrequency), placement_(counterFrequency, nominalPeriod_),
      pace_(counterFrequency, nominalPeriod_) {}

double FrameClock::LineAt(std::int64_t frame) const {
    if (line_.Drawn())
        return line_.At(double(frame));
    return block_.RunningMean().value_or(placement_.Offset());
}

void FrameClock::Update(std::int64_t entry, std::int64_t frame) {
    const double span = placement_.Advance(frame);
    const bool first = !started_;
    if (first) {
        started_ = true;
        origin_ = entry;
    }
    const double offset = double(entry - origin_) - double(frame) * nominalPeriod_;
    // At 48 kHz and 512 frames a buffer lasts 10.7 ms, so an entry less than 5.3 ms after the last
    // one prolongs the burst. Once ended, the burst never resumes.
    const bool burstGoesOn =
        first || (inBurst_ && double(entry - lastEntry_) < clock::kBurstGapBuffers * bufferSpan_);
    lastEntry_ = entry;
    if (burstGoesOn) {
        // Until the burst ends, the best guess is the latest entry itself.
        placement_.Jump(offset, 0.0);
        return;
    }
    if (inBurst_) {
        inBurst_ = false;
        usableFrom_ = double(frame);
        block_.Restart(frame);
    }
    if (!steady_ && Settled(entry, frame)) {
        // What was learnt from callbacks that kept no pace goes: the clock learns the stream
        // from here, as if its burst had just ended.
        usableFrom_ = double(frame);
        block_.Restart(frame);
        line_.Forget();
        detector_ = MoveDetector(frequency_);
    }

    block_.Add(frame, offset);
    bool moved = false;
    if (block_.Full(frame)) {
        moved = CloseBlock();
        block_.Restart(frame);
    }
    if (const auto move = detector_.OnCallback(offset, line_, LineAt(frame), !moved)) {
        line_.Shift(move->step, move->after);
        block_.Restart(frame); // the block being filled straddles the move
        ++moves_;
        moved = true;
    }

    // With no sound placed, the placement jumps at 0.1 s, follows by at most 50e-6 at 1 s and by
    // at most 10e-6 at 3 s. A move jumps at any time.
    const double seconds = (double(frame) - usableFrom_) * nominalPeriod_ / frequency_;
    if ((seconds < clock::kFreeSeconds && !placedSound_) || moved)
        placement_.Jump(LineAt(frame), line_.Drift());
    else
        placement_.Follow(LineAt(frame), line_.Drift(), span,
                          seconds < clock::kLearningSeconds ? clock::kLearningSlew
                                                            : clock::kSettledSlew);
}

// An Off verdict is remembered in drained_, so the first Kept after it returns true and Update
// discards the line; Kept without an earlier Off returns false and what was learnt stays.
bool FrameClock::Settled(std::int64_t entry, std::int64_t frame) {
    const auto pace = pace_.Check(entry, frame);
    if (pace == FrameClockPace::Pace::Unknown)
        return false;
    if (pace == FrameClockPace::Pace::Off) {
        drained_ = true;
        return false;
    }
    steady_ = true;
    flowsFrom_ = frame;
    return drained_;
}

bool FrameClock::CloseBlock() {
    const auto block = block_.Close();
    if (!block)
        return false;
    if (const auto rest = detector_.Settle(*block, line_)) {
        line_.Shift(*rest, 0);
    } else if (const auto move = detector_.OnBlock(*block, line_)) {
        // A young line's drift says little, and its first blocks may still have been settling:
        // it starts again beyond the move rather than carry them.
        if (line_.SpannedSeconds() < clock::kYoungLineSeconds)
            line_.KeepNewest(move->after);
        else
            line_.Shift(move->step, move->after);
        // Added only after the cut or shift, which count blocks already in the line: this one lies
        // beyond the move and must not take the step. With `after` at 3, a young line ends up with
        // four blocks.
        line_.Add(*block);
        ++moves_;
        return true;
    }
    line_.Add(*block);
    return false;
}

double FrameClock::ReadingOfFrame(std::int64_t frame) const {
    return placement_.ReadingOfFrame(origin_, frame);
}

double FrameClock::PlaceSound(double reading) {
    // Never cleared: once the burst is over, only a move makes the placement jump from here on.
    placedSound_ = true;
    return placement_.FrameOfReading(origin_, reading);
}

} // namespace tambrix
