#pragma once

#include "audio/CallbackBlock.h"
#include "audio/FrameClockPace.h"
#include "audio/LineFit.h"
#include "audio/MoveDetector.h"
#include "audio/Placement.h"

#include <cstdint>

namespace tambrix {

// Maps output frames to counter time, learnt from the audio callback's entry times.
//
// Each callback is entered some time before its first frame is heard; that time scatters by
// several ms from one callback to the next, but on average it keeps a fixed distance from the
// frame. A callback's offset is its entry time less its frame at the nominal period. The clock
// leaves out the start-up burst (and the callbacks after it until they keep the stream's pace),
// averages the offsets
// over blocks (CallbackBlock), draws a line through the blocks (LineFit), lets the line follow a
// stream that moved as a whole (MoveDetector), and places sounds by a second line that follows the
// first one slowly (Placement). docs/frame-clock.md explains the whole and its constants.
class FrameClock {
public:
    // `counterFrequency` counter units per second, `rate` frames per second, `bufferFrames` the
    // usual number of frames per callback.
    FrameClock(double counterFrequency, int rate, int bufferFrames);

    // One callback, entered at counter reading `entry`, whose buffer starts at `frame` (frame 0 is
    // the first one ever rendered; frames only grow).
    void Update(std::int64_t entry, std::int64_t frame);

    // The counter reading at which `frame` is placed. Valid once Update has been called.
    double ReadingOfFrame(std::int64_t frame) const;
    // The (fractional) frame at which a sound read at counter reading `reading` starts. Valid once
    // Update has been called. From the first sound on, the placement no longer takes the newly
    // opened stream's line as it is but follows it slowly, so that the next sound keeps its
    // distance from this one, however soon after the stream opened the run began.
    double PlaceSound(double reading);

    // How many times the stream moved and the placement jumped with it.
    std::uint64_t Moves() const { return moves_; }

    // Whether the start-up burst is over and the callbacks after it keep the stream's pace: from
    // then on the stream is heard at its own pace, and a frame from FlowsFrom() on that has been
    // rendered has gone by. The burst's frames (and those before a stall that follows it, and
    // those of callbacks that came slower than their frames while an overfilled buffer drained)
    // were never heard at a time that a reading could name. Until the pace is known, no sound is
    // placed; where the first callbacks after the burst kept it, the clock has learnt from them.
    bool Flowing() const { return started_ && !inBurst_ && steady_; }
    std::int64_t FlowsFrom() const { return flowsFrom_; }

private:
    // The line's offset at `frame`; before the first block, the mean of the offsets so far.
    double LineAt(std::int64_t frame) const;
    // Whether the callbacks keep the stream's pace from this one on, now that they have begun
    // to; true when earlier ones did not, and what was learnt from them must go.
    bool Settled(std::int64_t entry, std::int64_t frame);
    // The block closed at `frame` joins the line; true when the stream moved.
    bool CloseBlock();

    double frequency_;
    double nominalPeriod_;
    double bufferSpan_;
    bool started_ = false;
    bool inBurst_ = true;
    // The callbacks after the burst kept the stream's pace (FrameClockPace); some before did not.
    bool steady_ = false, drained_ = false;
    bool placedSound_ = false;
    std::int64_t origin_ = 0; // the first callback's entry
    std::int64_t lastEntry_ = 0;
    double usableFrom_ = 0.0;    // frame of the first callback after the start-up burst
    std::int64_t flowsFrom_ = 0; // frame of the first callback once the pace was known

    CallbackBlock block_;
    LineFit line_;
    MoveDetector detector_;
    Placement placement_;
    FrameClockPace pace_;
    std::uint64_t moves_ = 0;
};

} // namespace tambrix
