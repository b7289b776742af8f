// Start-up to the first frame on the screen. Launches the program several times on the current X
// display and, from the moment of each launch, reads back the screen rectangle where the main
// window appears (the window places itself at 193,110, 444 x 278) every few milliseconds:
//   - "first pixels": the first read-back that differs from the empty screen before the launch
//     (the window is mapped and something of it is on the screen);
//   - "drawn": the read-back that the rectangle then keeps for good (the last change before it
//     stays still for --settle seconds): the window complete on the screen.
// After each start the program is sent SIGTERM (its close path writes Wav.dat, which is removed
// so that every start is a first start). bench/startup.sh sets up the display and the folder.
// With more than one program (yardsticks: the same window in plain Qt, a bare Qt window), each run
// launches them one after the other, so that all meet the same load on the machine, and the ratio
// of the first one's medians to each other's is printed.
//
//   bench_startup_frame <executable>... [--runs N] [--settle S] [--poll-ms P] [--rect X,Y,W,H]

#include "bench/Statistics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using tambrix::bench::Median;

struct Options {
    std::vector<std::string> programs;
    int runs = 10;
    double settleSeconds = 1.5;
    double pollMs = 2.0;
    int x = 193, y = 110, width = 444, height = 278;
};

struct Sample {
    double firstPixelsMs = -1;
    double drawnMs = -1;
    int grabs = 0;
    double grabMsTotal = 0;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t Fingerprint(const QImage& image) {
    return qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()));
}

QImage Grab(QScreen* screen, const Options& options) {
    return screen->grabWindow(0, options.x, options.y, options.width, options.height).toImage();
}

bool WaitForEnd(pid_t pid, double seconds) {
    const auto start = Clock::now();
    while (MsSince(start) < seconds * 1000) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool MeasureOnce(QScreen* screen, const Options& options, const std::string& program,
                 Sample& sample) {
    const QImage empty = Grab(screen, options);
    const size_t emptyPrint = Fingerprint(empty);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const auto launched = Clock::now();
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }

    size_t lastPrint = emptyPrint;
    double lastChangeMs = -1;
    bool ended = false;
    while (true) {
        const auto before = Clock::now();
        const size_t print = Fingerprint(Grab(screen, options));
        const double now = MsSince(launched);
        sample.grabMsTotal += MsSince(before);
        ++sample.grabs;
        if (print != lastPrint) {
            if (sample.firstPixelsMs < 0)
                sample.firstPixelsMs = now;
            lastPrint = print;
            lastChangeMs = now;
        }
        if (lastChangeMs >= 0 && now - lastChangeMs >= options.settleSeconds * 1000)
            break;
        if (now > 30000)
            break;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(options.pollMs));
    }
    sample.drawnMs = lastChangeMs;

    if (!ended) {
        ::kill(pid, SIGTERM);
        if (!WaitForEnd(pid, 10)) {
            ::kill(pid, SIGKILL);
            WaitForEnd(pid, 5);
        }
    }
    // Each start is a first start, without a Wav.dat of an earlier one.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(program).parent_path() / "Wav.dat", ignored);
    if (ended) {
        std::fprintf(stderr, "the program ended by itself during the start\n");
        return false;
    }
    if (sample.drawnMs < 0) {
        std::fprintf(stderr, "nothing appeared on the screen within 30 s\n");
        return false;
    }
    return true;
}

struct Series {
    std::string name;
    std::vector<double> firstPixels, drawn;
};

void Report(const char* what, const std::string& name, const std::vector<double>& ms) {
    std::printf("  %-18s %-13s median %7.1f ms, best %7.1f ms, worst %7.1f ms\n", name.c_str(),
                what, Median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--settle" && hasValue)
            options.settleSeconds = std::atof(argv[++i]);
        else if (arg == "--poll-ms" && hasValue)
            options.pollMs = std::atof(argv[++i]);
        else if (arg == "--rect" && hasValue) {
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &options.x, &options.y, &options.width,
                            &options.height) != 4)
                return false;
        } else if (!arg.empty() && arg[0] != '-')
            options.programs.push_back(arg);
        else
            return false;
    }
    return !options.programs.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_startup_frame <executable>... [--runs N] [--settle S] "
                             "[--poll-ms P] [--rect X,Y,W,H]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }

    std::vector<Series> series;
    for (const std::string& program : options.programs)
        series.push_back({std::filesystem::path(program).filename().string(), {}, {}});
    int grabs = 0;
    double grabMs = 0;
    for (int run = 0; run < options.runs; ++run) {
        for (std::size_t p = 0; p < options.programs.size(); ++p) {
            Sample sample;
            if (!MeasureOnce(screen, options, options.programs[p], sample))
                return 1;
            series[p].firstPixels.push_back(sample.firstPixelsMs);
            series[p].drawn.push_back(sample.drawnMs);
            grabs += sample.grabs;
            grabMs += sample.grabMsTotal;
            std::printf("run %2d %-18s first pixels %7.1f ms, drawn %7.1f ms\n", run + 1,
                        series[p].name.c_str(), sample.firstPixelsMs, sample.drawnMs);
            std::fflush(stdout);
        }
    }
    std::printf("start-up over %d runs (launch to the window on the screen):\n", options.runs);
    for (const Series& s : series) {
        Report("first pixels:", s.name, s.firstPixels);
        Report("drawn:", s.name, s.drawn);
    }
    for (std::size_t p = 1; p < series.size(); ++p)
        std::printf("  ratio of the medians, %s / %s: first pixels %.2f, drawn %.2f\n",
                    series[0].name.c_str(), series[p].name.c_str(),
                    Median(series[0].firstPixels) / Median(series[p].firstPixels),
                    Median(series[0].drawn) / Median(series[p].drawn));
    std::printf("  screen read-back: %.2f ms each, every %.1f ms plus that\n", grabMs / grabs,
                options.pollMs);
    return 0;
}
