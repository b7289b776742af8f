#pragma once

#include "audio/Mixer.h"
#include "audio/OutputDefaults.h"
#include "platform/core/Clock.h"
#include "platform/core/priority/ThreadPriority.h"

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <memory>

namespace tambrix {

class BeatLog;

// What is asked of a device.
struct OutputRequest {
    int rate = kOutputRate;
    int channels = kOutputChannels;
    int bufferFrames = kOutputBufferFrames;
    double latencySeconds = kOutputLatencySeconds; // from a beat's reading to its sound
};

// One opened SDL audio device and the mixer its callback renders (the callback's user data).
struct OpenedDevice {
    Clock* clock = nullptr;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int channels = 0;
    int bufferFrames = 0;
    std::int64_t speakerDelay = 0; // counter units from a callback's data to the speaker
    std::int64_t startedAt = 0;    // counter reading as the callback was started
    std::unique_ptr<Mixer> mixer;
    BeatLog* log = nullptr; // set before the callback runs; null for none
    // The audio thread raises its own priority on its first callback (every device has a thread
    // of its own); what it got is readable anywhere afterwards.
    bool priorityRaised = false; // audio thread only
    std::atomic<int> priorityKind{int(ThreadPriority::Kind::Normal)};
    std::atomic<int> priorityValue{0};
    // The audio thread's identity (ThreadScheduler::ThisThread), published with release once its
    // first callback has raised it; 0 before. The thread that started the device then writes the
    // priority fields once more, should the desktop lend the audio thread real time.
    std::atomic<std::uint64_t> audioThread{0};

    // What the device's audio thread got on its first callback; Normal before that.
    ThreadPriority AudioPriority() const {
        return ThreadPriority{ThreadPriority::Kind(priorityKind.load(std::memory_order_relaxed)),
                              priorityValue.load(std::memory_order_relaxed)};
    }
};

} // namespace tambrix
