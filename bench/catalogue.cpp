// Building the sound list from a folder of many WAV names: the folder search alone, and the
// search feeding a real list widget (offscreen), as start-up does.
//
//   bench_catalogue [names=10000] [repeats=15]

#include "beats/SoundCatalogue.h"
#include "bench/Statistics.h"
#include "engine/MetronomeState.h"
#include "platform/controls/QtText.h"

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tambrix::MetronomeState;

struct Figures {
    double median, worst;
};

// Times each call of `run` by itself, in milliseconds on a clock that never goes backwards. Any
// resetting that `run` does counts towards its time.
Figures Measure(int repeats, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // With 15 runs the median is the eighth smallest time: 0.5 * 14 + 0.5 is 7.5, cut to index 7.
    return {tambrix::bench::Median(ms), tambrix::bench::Percentile(ms, 1.0)};
}

} // namespace

int main(int argc, char** argv) {
    const int names = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    // Text that is not a number reads as 0, which is refused for the repeats but gives an empty
    // folder for the names.
    if (names < 0 || repeats < 1) {
        std::fprintf(stderr, "usage: %s [names] [repeats]\n", argv[0]);
        return 2;
    }
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::string pattern = (fs::temp_directory_path() / "tambrix-bench-XXXXXX").string();
    // mkdtemp writes the name it made over the X's, so `pattern` holds the real folder from here
    // on.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    fs::create_directory(root / "Hangok");
    // Each temporary stream leaves an empty file and closes at once. Even numbers get ".WAV" and
    // odd ones ".wav", so both letter cases go through the extension test.
    for (int i = 0; i < names; ++i)
        std::ofstream(root / "Hangok" / ("beat " + std::to_string(i) + (i % 2 ? ".wav" : ".WAV")));

    MetronomeState state;
    state.ProgramDir = root.string() + "/";
    std::vector<std::string> entries;
    const Figures search = Measure(repeats, [&] {
        // Cleared in every run, so the count printed at the end is that of one list: 10000 names
        // give 10002 entries with the two fixed ones.
        entries.clear();
        tambrix::BuildSoundList(state, [&](const std::string& entry) { entries.push_back(entry); });
    });
    QListWidget list;
    const Figures widget = Measure(repeats, [&] {
        list.clear();
        tambrix::BuildSoundList(
            state, [&](const std::string& entry) { list.addItem(tambrix::ToQString(entry)); });
    });

    std::printf("sound list from %d WAV names (%zu entries), %d runs each\n", names, entries.size(),
                repeats);
    std::printf("  folder search into a vector:      median %8.2f ms, worst %8.2f ms\n",
                search.median, search.worst);
    std::printf("  folder search into a list widget: median %8.2f ms, worst %8.2f ms\n",
                widget.median, widget.worst);

    std::error_code ignored;
    // With the error code passed in, a failed clean-up neither throws nor changes the exit status.
    fs::remove_all(root, ignored);
    return 0;
}
