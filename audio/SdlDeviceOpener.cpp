#include "audio/SdlDeviceOpener.h"

#include "audio/BeatLog.h"
#include "audio/SdlLibrary.h"
#include "audio/SdlSystem.h"
#include "platform/core/priority/ThreadPriorities.h"

#include <algorithm>
#include <cmath>

namespace tambrix {

namespace {

// The time from a callback's data to the speaker: two of its buffers, what the system's sound
// server holds behind them, and a margin for a real device's own.
std::int64_t SpeakerDelayOf(int bufferFrames, int rate, std::int64_t counterFrequency) {
    constexpr double kMarginSeconds = 0.020;
    const double seconds = 2.0 * bufferFrames / rate + ServerLatencySeconds() + kMarginSeconds;
    return std::llround(seconds * double(counterFrequency));
}

void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* output = static_cast<OpenedDevice*>(userdata);
    const std::int64_t now = output->clock->Counter();
    if (!output->priorityRaised) {
        output->priorityRaised = true;
        ThreadScheduler& scheduler = SystemScheduler();
        const ThreadPriority got = RaiseAudioThread(scheduler);
        output->priorityKind.store(int(got.kind), std::memory_order_relaxed);
        output->priorityValue.store(got.value, std::memory_order_relaxed);
        if (output->log)
            output->log->OnPriority(got);
        output->audioThread.store(scheduler.ThisThread(), std::memory_order_release);
    }
    const int frames = bytes / int(sizeof(float)) / output->channels;
    output->mixer->Render(reinterpret_cast<float*>(stream), frames, now);
}

} // namespace

SdlDeviceOpener::SdlDeviceOpener() {
    ConfigureSoundServer();
}

SdlDeviceOpener::~SdlDeviceOpener() {
    Shutdown();
}

// SDL keeps data for each thread that calls it (its error text) and frees it only when a thread
// of its own ends: the job runs on such a thread, or every attempt would leave its thread's data
// behind. Without SDL it runs here: a device is still closed, and none opens.
void SdlDeviceOpener::Run(const std::function<void()>& job) {
    const auto onSdlThread = [](void* data) {
        (*static_cast<const std::function<void()>*>(data))();
        return 0;
    };
    const SdlLibrary* sdl = Sdl();
    SDL_Thread* thread = sdl ? CreateSdlThread(*sdl, onSdlThread, "tambrix device",
                                               const_cast<std::function<void()>*>(&job))
                             : nullptr;
    if (thread != nullptr)
        sdl->WaitThread(thread, nullptr);
    else
        job();
}

std::unique_ptr<OpenedDevice> SdlDeviceOpener::Open(Clock& clock, const OutputRequest& request) {
    const SdlLibrary* sdl = Sdl();
    if (sdl == nullptr)
        return nullptr;
    if (started_)
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
    started_ = sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!started_)
        return nullptr;
    AfterAudioStarted(*sdl);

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
    want.userdata = output.get();
    SDL_AudioSpec have{};
    output->device =
        sdl->OpenAudioDevice(nullptr, 0, &want, &have,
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
    config.fadeFrames = std::max(1, int(std::lround(0.001 * output->rate)));
    output->mixer = std::make_unique<Mixer>(config);
    output->speakerDelay =
        SpeakerDelayOf(output->bufferFrames, output->rate, config.counterFrequency);
    return output;
}

void SdlDeviceOpener::Start(OpenedDevice& output) {
    Clock& clock = *output.clock;
    output.startedAt = clock.Counter();
    Sdl()->PauseAudioDevice(output.device, 0);
    // The first callback raises its thread itself (a few ms on); where it got less than real time,
    // the desktop is asked here to lend it real time. A stream whose first callback is later than
    // this is left as its thread raised itself.
    constexpr double kFirstCallbackWaitSeconds = 0.05;
    constexpr double kLookSeconds = 0.001;
    const auto seconds = [&clock](double s) {
        return std::int64_t(s * double(clock.CounterFrequency()));
    };
    const std::int64_t giveUp = output.startedAt + seconds(kFirstCallbackWaitSeconds);
    std::uint64_t audioThread = 0;
    while ((audioThread = output.audioThread.load(std::memory_order_acquire)) == 0 &&
           clock.Counter() < giveUp)
        clock.SleepUntilCounter(std::min(clock.Counter() + seconds(kLookSeconds), giveUp));
    if (audioThread == 0)
        return;
    const ThreadPriority got = output.AudioPriority();
    const ThreadPriority lent = LendAudioThread(SystemScheduler(), got, audioThread);
    if (lent == got)
        return;
    output.priorityKind.store(int(lent.kind), std::memory_order_relaxed);
    output.priorityValue.store(lent.value, std::memory_order_relaxed);
    if (output.log)
        output.log->OnPriority(lent);
}

Mixer::Stats SdlDeviceOpener::Close(std::unique_ptr<OpenedDevice> output) {
    if (!output)
        return {};
    if (output->device != 0)
        Sdl()->CloseAudioDevice(output->device); // waits for the callback to end
    return output->mixer ? output->mixer->GetStats() : Mixer::Stats{};
}

void SdlDeviceOpener::Shutdown() {
    if (started_)
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
}

bool SdlDeviceOpener::Lost(const OpenedDevice& output) {
    bool removed = false;
    SDL_Event events[16];
    int count = 0;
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

} // namespace tambrix
