// The sample at which the first beat of a recording starts (raw float32 mono, possibly still
// being written), and how many samples the file held as it was read: bench/first_sound.sh times
// a key to its sound with it. Prints "<first onset or -1> <samples>".
//
//   bench_first_onset <recording.raw> [--rate R]

#include "harness/RecordingOnsets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int rate = 48000;
    if (argc == 4 && std::string(argv[2]) == "--rate")
        rate = std::atoi(argv[3]);
    if ((argc != 2 && argc != 4) || rate <= 0) {
        std::fprintf(stderr, "usage: bench_first_onset <recording.raw> [--rate R]\n");
        return 2;
    }
    const std::vector<float> samples = tambrix::harness::ReadRecording(argv[1]);
    const std::vector<double> beats = tambrix::harness::FindBeats(samples, rate);
    std::printf("%.1f %zu\n", beats.empty() ? -1.0 : beats.front(), samples.size());
    return 0;
}
