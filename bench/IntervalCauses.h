#pragma once

#include "bench/BeatLogFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Why a recorded interval came off the period. The interval between two heard beats is the sum of
// three parts, each told by one record:
//   the beat loop's   the beats' readings less the period (the poll woke late);
//   the frame clock's the frames the two beats went to, less their readings' interval (the
//                     placement moved between them: a move of the clock);
//   the stream's      the recording's interval less the frames' (the stream lost time between
//                     the two frames: an underrun, which a null sink fills with silence).
// Beside the parts: the underruns noted between the two beats (by the server, lined up by its
// log's time, and by Wine), the placement's jumps in the callbacks between the two frames, and the
// longest gap between those callbacks.
namespace tambrix::bench {

// A time the stream ran dry: the counter reading (ns) at which it was noted (NaN when unknown),
// and who noted it (the server, for a stream it names, or Wine).
struct Underrun {
    double at = NAN;
    std::string source;
};

struct Beat {
    std::int64_t reading = 0, frame = 0;
    double heard = NAN; // the onset in the recording, in samples; NaN when not heard
};

class IntervalCauses {
public:
    IntervalCauses(const BeatLogFile& log, std::vector<Underrun> underruns, int recordRate)
        : log_(log), underruns_(std::move(underruns)), recordRate_(recordRate),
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

    // The underruns noted, each at its time from the first beat's frame as the clock placed it,
    // with who noted it; and how many came before the first beat, between the first and
    // the last, and after it (the stream's start and end).
    void PrintUnderruns(const std::vector<Beat>& beats) const {
        if (underruns_.empty())
            return;
        const double first = ReadingOfFrame(beats.front().frame);
        const double last = ReadingOfFrame(beats.back().frame);
        std::string times;
        std::size_t before = 0, during = 0, after = 0, untimed = 0, shown = 0;
        char text[96];
        for (const auto& u : underruns_) {
            const bool timed = !std::isnan(u.at);
            if (timed)
                (u.at < first ? before : u.at <= last ? during : after) += 1;
            else
                ++untimed;
            if (++shown > 12)
                continue;
            if (timed)
                std::snprintf(text, sizeof text, " %+.3f", (u.at - first) / 1e9);
            else
                std::snprintf(text, sizeof text, " (no time)");
            times += text;
            if (!u.source.empty())
                times += " " + u.source;
        }
        if (underruns_.size() > 12)
            times += " and " + std::to_string(underruns_.size() - 12) + " more";
        std::printf("  underruns noted (s from the first beat):%s\n", times.c_str());
        if (untimed < underruns_.size())
            std::printf("    %zu before the first beat, %zu between the first and the last, %zu "
                        "after the last\n",
                        before, during, after);
    }

    // The placement's jumps from the first beat's frame to the last one's: the clock's moves that
    // the beats could feel, however small.
    void PrintJumps(const std::vector<Beat>& beats) const {
        const double origin = ReadingOfFrame(beats.front().frame);
        const auto& cbs = log_.callbacks;
        std::string jumps;
        std::size_t count = 0;
        char text[64];
        for (std::size_t i = 1; i < cbs.size(); ++i) {
            if (cbs[i].frame <= beats.front().frame || cbs[i - 1].frame >= beats.back().frame)
                continue;
            const double jump = JumpMs(i);
            if (std::abs(jump) < kJumpMs)
                continue;
            if (++count <= 12) {
                std::snprintf(text, sizeof text, " %+.2f ms at %.3f s", jump,
                              (cbs[i].placed - origin) / 1e9);
                jumps += text;
            }
        }
        if (count > 12)
            jumps += " and " + std::to_string(count - 12) + " more";
        std::printf("  the clock's placement jumps during the beats: %s\n",
                    count == 0 ? "none" : jumps.c_str() + 1);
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

    // How far callback `i`'s placement lies from the one before it, carried along the frames.
    double JumpMs(std::size_t i) const {
        const auto& cbs = log_.callbacks;
        return (cbs[i].placed - cbs[i - 1].placed -
                double(cbs[i].frame - cbs[i - 1].frame) * nsPerFrame_) /
               1e6;
    }

    // The underruns, the placement's jumps and the callbacks' longest gap between two beats'
    // frames.
    void PrintEvidence(const Beat& a, const Beat& b, double origin) const {
        const double from = ReadingOfFrame(a.frame), to = ReadingOfFrame(b.frame);
        std::printf("      underruns:");
        std::size_t inside = 0, timed = 0;
        for (const auto& u : underruns_) {
            if (std::isnan(u.at))
                continue;
            ++timed;
            if (u.at >= from && u.at <= to) {
                std::printf(" at %.3f s (%s)", (u.at - origin) / 1e9, u.source.c_str());
                ++inside;
            }
        }
        if (inside == 0)
            std::printf(timed == 0 && !underruns_.empty() ? " (none with a time)" : " none");
        std::printf("; clock:");
        const auto& cbs = log_.callbacks;
        std::size_t jumps = 0;
        double longestGap = 0, spanOfGap = 0, gapAt = 0;
        for (std::size_t i = 1; i < cbs.size(); ++i) {
            if (cbs[i].frame <= a.frame || cbs[i - 1].frame >= b.frame)
                continue;
            const double jump = JumpMs(i);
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
    std::vector<Underrun> underruns_;
    int recordRate_;
    double nsPerFrame_;
};

} // namespace tambrix::bench
