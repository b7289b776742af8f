/*
 * Opens, starts, watches and closes an SDL output device, and runs the callback that fills its
 * buffers. OpenDefault needs a successful StartAnew first and returns a paused device; Resume then
 * lets the callback run, which stamps each entry with the clock and passes buffer and stamp to the
 * mixer. The OpenedDevice is shared between the callback and its owner, so its mixer and format
 * are filled in before Resume, and Close ends the callback before the counts are read.
 */
#include "audio/OpenedDevice.h"

#include "audio/BeatLog.h"
#include "audio/SdlLibrary.h"
#include "audio/SdlSystem.h"
#include "platform/core/priority/ThreadPriorities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tambrix {

namespace {

// The time from a callback's data to the speaker: two of its buffers, the server's latency, and a
// margin for a real device's own.
std::int64_t SpeakerDelayOf(int bufferFrames, int rate, std::int64_t counterFrequency) {
    // Unset, non-numeric, zero or negative values fall back to kServerLatencyMs, since atoi gives
    // 0 for text without a leading number.
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    const int serverMs =
        asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : kServerLatencyMs;
    constexpr double kMarginSeconds = 0.020;
    // With 512 frames at 48000 Hz and 64 ms: 21.3 + 64 + 20 = about 105.3 ms, or 105,333,333 units
    // of a 1 GHz counter.
    const double seconds = 2.0 * bufferFrames / rate + serverMs / 1000.0 + kMarginSeconds;
    return std::llround(seconds * double(counterFrequency));
}

void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* output = static_cast<OpenedDevice*>(userdata);
    // Read before anything else, so that the time spent raising the priority does not shift the
    // entry time the mixer gets.
    const std::int64_t now = output->clock->Counter();
    if (!output->priorityRaised) {
        output->priorityRaised = true;
        const ThreadPriority got = RaiseAudioThread(SystemScheduler());
        output->priorityKind.store(int(got.kind), std::memory_order_relaxed);
        output->priorityValue.store(got.value, std::memory_order_relaxed);
        if (output->log)
            output->log->OnPriority(got);
    }
    // SDL gives the size in bytes: 4096 bytes of stereo float are 4096 / 4 / 2 = 512 frames.
    const int frames = bytes / int(sizeof(float)) / output->channels;
    output->mixer->Render(reinterpret_cast<float*>(stream), frames, now);
}

} // namespace

SdlAudioSubsystem::~SdlAudioSubsystem() {
    Quit();
}

void SdlAudioSubsystem::Quit() {
    if (started_)
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
}

void SdlAudioSubsystem::ConfigureProcess() {
    ConfigureSoundServer();
}

bool SdlAudioSubsystem::StartAnew() {
    const SdlLibrary* sdl = Sdl();
    if (sdl == nullptr)
        return false;
    // SDL counts the starts of a subsystem, so without this quit the next init would only add to
    // the count and restart nothing.
    if (started_)
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
    started_ = sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started_)
        AfterAudioStarted(*sdl);
    return started_;
}

std::unique_ptr<OpenedDevice> SdlAudioSubsystem::OpenDefault(Clock& clock,
                                                             const OutputRequest& request) {
    if (!started_)
        return nullptr;
    // The scheduler's calls are made ready here, before the device's thread runs: on Windows
    // that loads MMCSS's library, which the callback's one raise must not wait for.
    (void)SystemScheduler();
    auto output = std::make_unique<OpenedDevice>();
    output->clock = &clock;
    SDL_AudioSpec want{};
    want.freq = request.rate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(request.channels);
    want.samples = Uint16(request.bufferFrames);
    want.callback = &Callback;
    // The raw pointer stays valid while the unique_ptr is moved about, because the object itself
    // does not move.
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // Rate and channel count may come back changed, so everything below is set from `have`, not
    // from `want`.
    output->device =
        Sdl()->OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (output->device == 0 || have.format != AUDIO_F32SYS || have.freq <= 0 ||
        have.channels == 0) {
        Close(std::move(output));
        return nullptr;
    }

    output->rate = have.freq;
    output->channels = have.channels;
    output->bufferFrames = have.samples;
    Mixer::Config config;
    config.rate = output->rate;
    config.channels = output->channels;
    config.nominalFrames = output->bufferFrames;
    config.counterFrequency = clock.CounterFrequency();
    config.latency = std::llround(request.latencySeconds * double(config.counterFrequency));
    // One millisecond, 48 frames at 48000 Hz; at least one frame however low the rate.
    config.fadeFrames = std::max(1, int(std::lround(0.001 * output->rate)));
    output->mixer = std::make_unique<Mixer>(config);
    output->speakerDelay =
        SpeakerDelayOf(output->bufferFrames, output->rate, config.counterFrequency);
    return output;
}

ThreadPriority PriorityOf(const OpenedDevice& output) {
    return ThreadPriority{ThreadPriority::Kind(output.priorityKind.load(std::memory_order_relaxed)),
                          output.priorityValue.load(std::memory_order_relaxed)};
}

void Resume(OpenedDevice& output) {
    output.startedAt = output.clock->Counter();
    Sdl()->PauseAudioDevice(output.device, 0);
}

bool Lost(const OpenedDevice& output) {
    bool removed = false;
    SDL_Event events[16];
    int count = 0;
    // SDL_GETEVENT removes what it reads, so the loop empties this range in batches of 16 and ends
    // on 0 or on an error (negative).
    while ((count = Sdl()->PeepEvents(events, 16, SDL_GETEVENT, SDL_AUDIODEVICEADDED,
                                      SDL_AUDIODEVICEREMOVED)) > 0) {
        for (int i = 0; i < count; ++i) {
            const SDL_AudioDeviceEvent& e = events[i].adevice;
            removed = removed || (e.type == SDL_AUDIODEVICEREMOVED && e.iscapture == 0 &&
                                  e.which == output.device);
        }
    }
    return removed || Sdl()->GetAudioDeviceStatus(output.device) == SDL_AUDIO_STOPPED;
}

Mixer::Stats Close(std::unique_ptr<OpenedDevice> output) {
    if (!output)
        return {};
    if (output->device != 0)
        Sdl()->CloseAudioDevice(output->device); // waits for the callback to end
    return output->mixer ? output->mixer->GetStats() : Mixer::Stats{};
}

} // namespace tambrix
