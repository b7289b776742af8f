#pragma once

#include "bench/BeatLogFile.h"
#include "bench/PulseLog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Why a recorded interval came off the period. The interval between two heard beats is the sum of
// three parts, each told by one record:
//   the beat loop's   the beats' readings less the period (the poll woke late);
//   the frame clock's the frames the two beats went to, less their readings' interval (the
//                     placement moved between them: a move of the clock);
//   the stream's      the recording's interval less the frames' (the stream lost time between
//                     the two frames: an underrun, which a null sink fills with silence).
// Beside the parts: the server's underruns between the two beats (lined up by the server log's
// time), the placement's jumps in the callbacks between the two frames, and the longest gap
// between those callbacks.
namespace tambrix::bench {

struct Beat {
    std::int64_t reading = 0, frame = 0;
    double heard = NAN; // the onset in the recording, in samples; NaN when not heard
};

class IntervalCauses {
public:
    // `anchor`: the counter reading (ns) at which the server log's times begin; NaN when unknown.
    IntervalCauses(const BeatLogFile& log, std::vector<ServerUnderrun> underruns, double anchor,
                   int recordRate)
        : log_(log), underruns_(std::move(underruns)), anchor_(anchor), recordRate_(recordRate),
          nsPerFrame_(1e9 / log.rate) {}

    // The reading (ns) at which the clock places `frame` of the latest stream.
    double ReadingOfFrame(std::int64_t frame) const {
        const auto& cbs = log_.callbacks;
        if (cbs.empty())
            return NAN;
        auto it = std::upper_bound(cbs.begin(), cbs.end(), frame,
                                   [](std::int64_t f, const auto& c) { return f < c.frame; });
        const auto& c = it == cbs.begin() ? *it : *(it - 1);
        return c.placed + double(frame - c.frame) * nsPerFrame_;
    }

    // Times are given from `origin`: the first beat's frame as the clock placed it (ns).
    // The server's underruns, each at its time from `origin`, with the stream's name.
    void PrintUnderruns(double origin) const {
        if (underruns_.empty())
            return;
        std::printf("  the server's underruns (s from the first beat):");
        std::size_t shown = 0;
        for (const auto& u : underruns_) {
            if (++shown > 12) {
                std::printf(" and %zu more", underruns_.size() - 12);
                break;
            }
            if (std::isnan(u.seconds) || std::isnan(anchor_))
                std::printf(" (no time)");
            else
                std::printf(" %+.3f", (anchor_ + u.seconds * 1e9 - origin) / 1e9);
            if (!u.stream.empty())
                std::printf(" '%s'", u.stream.c_str());
        }
        std::printf("\n");
    }

    // One line for each interval more than `offMs` off `periodMs`, and a count of their causes.
    void PrintOffIntervals(const std::vector<Beat>& beats, double periodMs, double offMs) const {
        std::size_t off = 0, underrun = 0, move = 0, poll = 0, other = 0;
        const double origin = ReadingOfFrame(beats.front().frame);
        for (std::size_t k = 1; k < beats.size(); ++k) {
            const Beat& a = beats[k - 1];
            const Beat& b = beats[k];
            if (std::isnan(a.heard) || std::isnan(b.heard))
                continue;
            const double heard = (b.heard - a.heard) * 1000.0 / recordRate_;
            if (std::abs(heard - periodMs) <= offMs)
                continue;
            ++off;
            const double readings = double(b.reading - a.reading) / 1e6;
            const double frames = double(b.frame - a.frame) * nsPerFrame_ / 1e6;
            const double loop = readings - periodMs, clock = frames - readings,
                         stream = heard - frames;
            std::string cause;
            const double largest = std::max({std::abs(loop), std::abs(clock), std::abs(stream)});
            if (largest < kPartMs) {
                cause = "no one part";
                ++other;
            } else if (largest == std::abs(stream)) {
                cause = stream > 0 ? "an underrun" : "the stream skipped frames";
                ++underrun;
            } else if (largest == std::abs(clock)) {
                cause = "a move of the frame clock";
                ++move;
            } else {
                cause = "the poll";
                ++poll;
            }
            std::printf("  interval %zu (beats %zu-%zu, %.2f s from the first beat): heard %.3f "
                        "ms = period %+.3f, the poll %+.3f, the frame clock %+.3f, the stream "
                        "%+.3f ms: %s\n",
                        k, k - 1, k, (ReadingOfFrame(a.frame) - origin) / 1e9, heard, periodMs,
                        loop, clock, stream, cause.c_str());
            PrintEvidence(a, b, origin);
        }
        std::printf("  intervals off by more than %.1f ms: %zu (an underrun %zu, a move of the "
                    "frame clock %zu, the poll %zu, no one part %zu)\n",
                    offMs, off, underrun, move, poll, other);
    }

private:
    // A part at least this large names the cause.
    static constexpr double kPartMs = 1.0;
    // A callback's placement this far from the one before, along the frames, is a jump.
    static constexpr double kJumpMs = 0.1;

    // The server's underruns, the placement's jumps and the callbacks' longest gap between two
    // beats' frames.
    void PrintEvidence(const Beat& a, const Beat& b, double origin) const {
        const double from = ReadingOfFrame(a.frame), to = ReadingOfFrame(b.frame);
        std::printf("      server:");
        std::size_t inside = 0;
        for (const auto& u : underruns_) {
            if (std::isnan(u.seconds) || std::isnan(anchor_))
                continue;
            const double at = anchor_ + u.seconds * 1e9;
            if (at >= from && at <= to) {
                std::printf(" underrun at %.3f s", (at - origin) / 1e9);
                ++inside;
            }
        }
        if (inside == 0)
            std::printf(std::isnan(anchor_) ? " (no times in its log)" : " no underrun");
        std::printf("; clock:");
        const auto& cbs = log_.callbacks;
        std::size_t jumps = 0;
        double longestGap = 0, spanOfGap = 0, gapAt = 0;
        for (std::size_t i = 1; i < cbs.size(); ++i) {
            if (cbs[i].frame <= a.frame || cbs[i - 1].frame >= b.frame)
                continue;
            const double jump = (cbs[i].placed - cbs[i - 1].placed -
                                 double(cbs[i].frame - cbs[i - 1].frame) * nsPerFrame_) /
                                1e6;
            if (std::abs(jump) >= kJumpMs) {
                std::printf(" placement %+.2f ms at %.3f s (callback %.1f ms after the one "
                            "before)",
                            jump, (cbs[i].placed - origin) / 1e9,
                            double(cbs[i].entry - cbs[i - 1].entry) / 1e6);
                ++jumps;
            }
            const double gap = double(cbs[i].entry - cbs[i - 1].entry) / 1e6;
            if (gap > longestGap) {
                longestGap = gap;
                spanOfGap = double(cbs[i - 1].frames) * nsPerFrame_ / 1e6;
                gapAt = (cbs[i].placed - origin) / 1e9;
            }
        }
        if (jumps == 0)
            std::printf(" no move");
        std::printf("; longest callback gap %.1f ms at %.3f s (its buffer %.1f ms)\n", longestGap,
                    gapAt, spanOfGap);
    }

    const BeatLogFile& log_;
    std::vector<ServerUnderrun> underruns_;
    double anchor_;
    int recordRate_;
    double nsPerFrame_;
};

} // namespace tambrix::bench
