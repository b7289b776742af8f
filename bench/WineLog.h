#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The program's output under Wine with WINEDEBUG=warn+pulse,+timestamp: Wine's PulseAudio driver
// says "Underflow" each time the server told it that its stream ran dry, after the time of Wine's
// clock in seconds to the ms, which is the program's counter.
namespace tambrix::bench {

// The counter readings (ns) of Wine's underflows, in order; NaN where a line has no time.
inline std::vector<double> WineUnderflows(const std::string& path) {
    std::vector<double> found;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("pulse_underflow_callback") == std::string::npos)
            continue;
        char* end = nullptr;
        const double seconds = std::strtod(line.c_str(), &end);
        found.push_back(end != line.c_str() && *end == ':' ? seconds * 1e9 : NAN);
    }
    return found;
}

} // namespace tambrix::bench
