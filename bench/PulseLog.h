#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

// The private sound server's log (harness/sound.sh starts PulseAudio at its debug level, and
// PipeWire's PulseAudio interface with its debug messages): the one place where the benchmarks
// count the underruns it noted.
namespace tambrix::bench {

// The log's size in bytes: where what comes next will start. 0 without a log.
inline std::uintmax_t LogSize(const std::string& log) {
    if (log.empty())
        return 0;
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    return in ? std::uintmax_t(in.tellg()) : 0;
}

// The text of the log between bytes `from` and `to`.
inline std::string LogText(const std::string& log, std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(log, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::string text(std::size_t(to > from ? to - from : 0), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return text;
}

// One time a stream ran dry, as the server noted it: seconds since the log's first line, where
// its lines carry the time (PulseAudio with PULSE_LOG_TIME=1: "(  12.345|   0.001) D: ..."),
// else NaN; and the stream's name, where the line gives it.
struct ServerUnderrun {
    double seconds = NAN;
    std::string stream;
};

// The underruns noted between bytes `from` and `to` of the log, in order.
inline std::vector<ServerUnderrun> UnderrunsIn(const std::string& log, std::uintmax_t from,
                                               std::uintmax_t to) {
    std::vector<ServerUnderrun> found;
    if (log.empty())
        return found;
    const std::string text = LogText(log, from, to);
    // PulseAudio's two, then PipeWire's for a playback stream that had too little to read.
    static constexpr const char* kMarks[] = {"Implicit underrun of '", "Underrun on '",
                                             "] underrun read:"};
    for (std::size_t at = 0; at < text.size();) {
        std::size_t hit = std::string::npos, markLength = 0;
        for (const char* mark : kMarks) {
            const std::size_t h = text.find(mark, at);
            if (h < hit) {
                hit = h;
                markLength = std::strlen(mark);
            }
        }
        if (hit == std::string::npos)
            break;
        ServerUnderrun u;
        // Two threads' lines may run into one: the time is the nearest one before the mark.
        const std::size_t lineStart =
            text.rfind('\n', hit) == std::string::npos ? 0 : text.rfind('\n', hit) + 1;
        const std::size_t stamp = text.rfind('(', hit);
        if (stamp != std::string::npos && stamp >= lineStart && text.find('|', stamp) < hit)
            u.seconds = std::strtod(text.c_str() + stamp + 1, nullptr);
        const std::size_t nameAt = hit + markLength;
        if (text[nameAt - 1] == '\'') {
            const std::size_t nameEnd = text.find('\'', nameAt);
            if (nameEnd != std::string::npos)
                u.stream = text.substr(nameAt, nameEnd - nameAt);
        }
        found.push_back(u);
        at = nameAt;
    }
    return found;
}

// How many times a stream ran dry between bytes `from` and `to` of the log; -1 without a log.
inline long CountUnderruns(const std::string& log, std::uintmax_t from, std::uintmax_t to) {
    return log.empty() ? -1 : long(UnderrunsIn(log, from, to).size());
}

} // namespace tambrix::bench
