// Counts the beats in a recording of the output (raw float32 mono samples, e.g. parec on a null
// sink's monitor, possibly still being written): prints "<beats> onsets in <seconds> s". The
// end-to-end tests wait on it for the beats they must hear.
//
//   harness_recording_onsets <recording.raw> [--rate R]

#include "harness/RecordingOnsets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int rate = 48000;
    if (argc == 4 && std::string(argv[2]) == "--rate")
        rate = std::atoi(argv[3]);
    if ((argc != 2 && argc != 4) || rate <= 0) {
        std::fprintf(stderr, "usage: harness_recording_onsets <recording.raw> [--rate R]\n");
        return 2;
    }
    const std::vector<float> samples = tambrix::harness::ReadRecording(argv[1]);
    std::printf("%zu onsets in %.1f s\n", tambrix::harness::FindBeats(samples, rate).size(),
                double(samples.size()) / rate);
    return 0;
}
