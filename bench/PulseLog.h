#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>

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

// The times a stream ran dry, as the server noted them between bytes `from` and `to` of its log;
// -1 without a log.
inline long CountUnderruns(const std::string& log, std::uintmax_t from, std::uintmax_t to) {
    if (log.empty())
        return -1;
    std::ifstream in(log, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::string text(std::size_t(to - from), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    long count = 0;
    // PulseAudio's two, then PipeWire's for a playback stream that had too little to read.
    for (const char* mark : {"Implicit underrun of", "Underrun on", "] underrun read:"})
        for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; ++at)
            ++count;
    return count;
}

} // namespace tambrix::bench
