#pragma once

#include <cstddef>

// Every constant of the frame clock, with the reason for its value; docs/frame-clock.md has them
// in one table, docs/measurements.md the figures they rest on.
namespace tambrix::clock {

// A callback entered less than this part of a buffer's span after the one before it belongs to
// the start-up burst, in which the device fills its whole buffer as fast as it can: those entry
// times say nothing about when frames are heard, so the burst is left out.
inline constexpr double kBurstGapBuffers = 0.5;
// After its fast part the burst goes on until the callbacks keep the stream's nominal pace: over
// their latest kSteadySpanSeconds of frames (at least kSteadyIntervals callbacks' worth), their
// entries advanced as far as those frames last, within kSteadyPaceShare of that and
// kSteadyScatterSeconds. A stream that filled a buffer far larger than its own (Wine's after the
// device rested) then calls back up to twice as slowly as its frames are heard while that buffer
// drains, and those entry times no more say when a frame is heard than the fast ones did. A sound
// server's sawtooth and scatter stray by a few ms: within the allowance, so that an ordinary
// stream is steady at its third callback beyond the fast part.
inline constexpr double kSteadySpanSeconds = 0.1;
inline constexpr std::size_t kSteadyIntervals = 2;
inline constexpr double kSteadyPaceShare = 0.2;
inline constexpr double kSteadyScatterSeconds = 0.005;

// Entries are averaged over blocks of this length: several rounds of the server's sawtooth, short
// enough to see a moved stream within a second.
inline constexpr double kBlockSeconds = 0.5;
// A block with fewer usable callbacks than this (a stalled audio thread) is dropped.
inline constexpr std::size_t kMinBlockCallbacks = 4;
// Within a block, a callback further than this many robust standard deviations from the
// block's median (a held-up audio thread, the catch-up after it) is left out of its mean...
inline constexpr double kOutlierSpreads = 4.0;
// ...but never one closer than this: entries that scatter little must not be thrown out for it.
inline constexpr double kOutlierFloorSeconds = 0.002;
// The robust standard deviation is 1.4826 x the median absolute distance for normal scatter.
inline constexpr double kMadToSpread = 1.4826;

// The line's drift (how far the device's period is off the nominal one, relative) is the median
// slope between pairs of blocks at least this far apart; nearer pairs would let a block's noise
// weigh too much. Until two blocks are this far apart the drift is zero.
inline constexpr double kDriftPairSeconds = 1.0;
// The drift found is drawn towards zero while the blocks span little time: by
// s^2 / (s^2 + kDriftSpanSeconds^2) of it is taken after s seconds (half after 1.5 s, 90 %
// after 4.5). Early slopes come from few, noisy blocks; this keeps them from tilting the first
// beats.
inline constexpr double kDriftSpanSeconds = 1.5;
// A drift beyond this comes from bad data; SDL's file-writing and dummy drivers, which run fast,
// must still be followed.
inline constexpr double kMaxDrift = 0.1;
// The line's offset is the mean of this many latest blocks (ten seconds), each carried to the
// newest one along the drift, so that their noise averages down.
inline constexpr std::size_t kLineBlocks = 20;

// The stream moved (the device ran dry and resumed later) when kMoveBlocks blocks in a row lie
// off the line on the same side, the newer ones further than kMoveSpreads block spreads (and
// kMoveFloorSeconds), the oldest (which may straddle the move) at least kMoveStraddleShare of
// that, and the newer ones level with one another, within kMoveLevelShare of that distance: at
// most two and a half seconds after the move. Callbacks that come late because the audio thread's
// processor woke late move a block or two, by differing amounts: no move. A smaller step is simply
// averaged in; a larger one would otherwise be taken for a change of drift.
inline constexpr std::size_t kMoveBlocks = 4;
inline constexpr double kMoveSpreads = 6.0;
inline constexpr double kMoveFloorSeconds = 0.0015;
inline constexpr double kMoveStraddleShare = 0.5;
inline constexpr double kMoveLevelShare = 1.0;
// A line that spans less than this is young: blocks that may lie beyond a move are judged against
// its drift from before them (a few blocks off the line tilt a young drift towards themselves),
// and when the stream moves it is drawn again from the blocks beyond the move alone (the drift it
// learnt is mostly noise, and a stream that has just opened settles for its first seconds, which
// a shift would carry past the move).
inline constexpr double kYoungLineSeconds = 5.0;
// In a young line a move must be at least this large: its few blocks cannot tell a step from a
// second or so of callbacks that all come 2 ms late (a processor that wakes late), which a line
// with more blocks behind it sees come and go.
inline constexpr double kYoungMoveFloorSeconds = 0.003;
// A move is looked for, and the blocks' spread taken, only once this many blocks draw the line:
// with fewer, a block's distance from it says nothing about a move.
inline constexpr std::size_t kMoveMinBlocks = 3;

// For this long after the burst, and only until the first sound is placed, the placement takes
// the line as it is: how the first lines move matters only between two sounds.
inline constexpr double kFreeSeconds = 0.25;
// Then, until this time, the placement follows the line by at most kLearningSlew (counter
// units per counter unit): 25 us between two beats at 120 per minute, while the clock learns.
inline constexpr double kLearningSeconds = 2.0;
inline constexpr double kLearningSlew = 50e-6;
// From then on by at most kSettledSlew: 5 us between two beats at 120 per minute, 1.5 us at
// 400, which keeps the placement close to the line as it wanders.
inline constexpr double kSettledSlew = 10e-6;
// When the median of the latest kRecentCallbacks offsets lies further than kFarMoveSeconds off
// the line, the stream moved by far more than the server's scatter (a long stall of the device),
// or it runs far off its nominal rate (SDL's file-writing driver runs a few percent fast): the
// line and the placement move at once rather than wait for the blocks; neither the sawtooth nor a
// held-up thread's catch-up moves the median this far.
inline constexpr double kFarMoveSeconds = 0.015;
// The placement's drift follows the line's with this time constant, so that a new drift shows
// as a slow change of tempo and never as a jump between two beats.
inline constexpr double kDriftFollowSeconds = 4.0;

// Sizes. The latest offsets, for a stream that moved far: about two rounds of the server's
// sawtooth at 512 frames.
inline constexpr std::size_t kRecentCallbacks = 16;
// The latest blocks: 30 s, the slope to a few ppm at a cost that a block's time easily bears.
inline constexpr std::size_t kBlocks = 60;

} // namespace tambrix::clock
