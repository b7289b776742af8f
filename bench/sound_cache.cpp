// Resident memory while sounds are chosen one after another: 200 different one-minute WAV files
// (48 kHz, 16-bit mono; each is 23 MB once converted to a 48 kHz stereo device) are each played
// once, as a click in the sound list does, through the real sound service on SDL's dummy driver.
// Prints VmRSS before and after, and what the decode cache holds. The files are hard links to one
// file, so they cost no disk space; the service sees 200 paths and decodes each.
//
//   bench_sound_cache [files=200] [seconds=60] [pause-ms=20]

#include "audio/SoundServiceProbe.h"
#include "platform/core/SteadyClock.h"
#include "resources/RiffBytes.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 200;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int pauseMs = argc > 3 ? std::atoi(argv[3]) : 20;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    const fs::path folder =
        fs::temp_directory_path() / ("tambrix_cache_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        constexpr int rate = 48000;
        std::vector<std::int16_t> samples(std::size_t(seconds) * rate);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(8000 * std::sin(2 * 3.14159265 * 440.0 * double(i) / rate));
        const auto image = tambrix::riff::Pcm16WavImage(rate, 1, samples);
        std::ofstream(folder / "0.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    std::vector<std::string> paths{(folder / "0.wav").string()};
    for (int i = 1; i < files; ++i) {
        paths.push_back((folder / (std::to_string(i) + ".wav")).string());
        fs::create_hard_link(paths.front(), paths.back());
    }

    tambrix::SteadyClock clock;
    auto service = tambrix::SoundService::Open(clock);
    tambrix::SoundServiceProbe probe(*service);
    probe.AwaitDevice();
    if (!probe.HasDevice()) {
        std::fprintf(stderr, "bench_sound_cache: no audio device opened\n");
        return 1;
    }
    const long before = ResidentKiB();
    double slowest = 0, total = 0;
    for (const std::string& path : paths) {
        const auto start = std::chrono::steady_clock::now();
        service->player.PlayFile(path, clock.Counter());
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, took);
        total += took;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        service->device.Tick();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service->device.Tick();
    const long after = ResidentKiB();
    const tambrix::SoundCache& cache = probe.Cache();
    const double soundBytes = double(seconds) * probe.Rate() * probe.Channels() * sizeof(float);

    std::printf("%d files of %d s, each %.1f MiB in the device's format (%d Hz, %d channels)\n",
                files, seconds, MiB(soundBytes), probe.Rate(), probe.Channels());
    std::printf("choosing one: mean %.1f ms, slowest %.1f ms\n", 1000 * total / files,
                1000 * slowest);
    std::printf("cache: %zu sounds, %.1f MiB of at most %.1f MiB; %zu waiting for the mixer\n",
                cache.Count(), MiB(double(cache.Bytes())), MiB(double(cache.MaxBytes())),
                probe.RetiredCount());
    std::printf("VmRSS before: %.1f MiB, after: %.1f MiB (without a bound the sounds alone would "
                "take %.0f MiB)\n",
                before / 1024.0, after / 1024.0, MiB(soundBytes * files));
    service.reset();
    fs::remove_all(folder);
    return 0;
}
