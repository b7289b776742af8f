#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The program's beat log (TAMBRIX_BEAT_LOG) as the benchmarks read it: counter readings in ns,
// the beats asked for, the frames they went to, and the callbacks of the stream that played them.
namespace tambrix::bench {

struct BeatLogFile {
    std::string priority = "unknown", pollPriority = "unknown", pollStretch = "unknown",
                stats = "no stats (the program did not close)";
    std::vector<std::string> runHolds; // the real-time hold's reports, in order
    std::vector<std::int64_t> submits;
    struct Request {
        std::int64_t reading = 0, frame = 0;
        bool passed = false;
    };
    std::vector<Request> requests;
    struct Callback {
        std::int64_t entry = 0, frame = 0;
        int frames = 0;
        double placed = 0; // the clock's reading of the buffer's first frame
    };
    // Those of the latest stream: a device that rested and opened again counts its frames from 0.
    std::vector<Callback> callbacks;
    std::size_t streams = 0;
    std::int64_t started = 0; // the latest stream's start
    int rate = 48000;
};

inline BeatLogFile ReadBeatLog(const std::string& path) {
    BeatLogFile log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "priority") {
            std::getline(words >> std::ws, log.priority);
        } else if (tag == "poll-priority") {
            std::getline(words >> std::ws, log.pollPriority);
        } else if (tag == "poll-stretch") {
            std::getline(words >> std::ws, log.pollStretch);
        } else if (tag == "run-hold") {
            std::getline(words >> std::ws, log.runHolds.emplace_back());
        } else if (tag == "stats") {
            std::getline(words >> std::ws, log.stats);
        } else if (tag == "submit") {
            words >> log.submits.emplace_back();
        } else if (tag == "request") {
            BeatLogFile::Request r;
            std::string kind;
            words >> r.reading >> kind >> r.frame;
            r.passed = kind == "passed";
            log.requests.push_back(r);
        } else if (tag == "callback") {
            BeatLogFile::Callback c;
            words >> c.entry >> c.frame >> c.frames >> c.placed;
            if (log.callbacks.empty() || c.frame < log.callbacks.back().frame) {
                log.callbacks.clear();
                ++log.streams;
            }
            log.callbacks.push_back(c);
        } else if (tag == "device") {
            log.rate = std::atoi(line.c_str() + 7);
            const auto at = line.rfind(' ');
            log.started = std::atoll(line.c_str() + at + 1);
        }
    }
    return log;
}

} // namespace tambrix::bench
