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
    std::int64_t startedAt = 0;    // counter reading as the callback was started (Resume)
    std::unique_ptr<Mixer> mixer;
    BeatLog* log = nullptr; // set before the callback runs; null for none
    // The audio thread raises its own priority on its first callback (every device has a thread
    // of its own); what it got is readable anywhere afterwards.
    bool priorityRaised = false; // audio thread only
    std::atomic<int> priorityKind{int(ThreadPriority::Kind::Normal)};
    std::atomic<int> priorityValue{0};
};

// SDL's audio subsystem, for one thread at a time: the one that opens or closes a device while
// the window's makes no SDL audio call, or the window's. Quit when destroyed, if not before.
class SdlAudioSubsystem {
public:
    SdlAudioSubsystem() = default;
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;
    ~SdlAudioSubsystem();

    // The environment that SDL's audio reads: set on the window's thread before any other thread
    // starts an audio subsystem (SDL's own settings are made as it is loaded: SdlLibrary).
    static void ConfigureProcess();
    // The subsystem starts, after quitting first when it ran: a driver whose server went away
    // opens nothing until it is started anew. False when no driver starts.
    bool StartAnew();
    // The subsystem ends, when it ran.
    void Quit();

    // The default device, opened paused (its callback runs from Resume on) with a new mixer
    // whose frame clock learns from its first callback. Null when no device opens.
    std::unique_ptr<OpenedDevice> OpenDefault(Clock& clock, const OutputRequest& request);

private:
    bool started_ = false;
};

// Starts the device's callback.
void Resume(OpenedDevice& output);

// What the device's audio thread got on its first callback; Normal before that.
ThreadPriority PriorityOf(const OpenedDevice& output);

// Whether SDL reports the device lost: as an event (other devices' comings and goings are taken
// from the queue and passed over), or by its status, should the event queue have been full.
bool Lost(const OpenedDevice& output);

// Closes the device; its callback has ended when this returns, so the mixer and every sound it
// held are free.
Mixer::Stats Close(std::unique_ptr<OpenedDevice> output);

} // namespace tambrix
