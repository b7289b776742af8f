#pragma once

#include "audio/DeviceKeeper.h"
#include "audio/SoundLibrary.h"
#include "platform/core/BeatSound.h"
#include "platform/core/Clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tambrix {

// What the device is asked for, how it is kept, and how many decoded sounds are kept.
struct SoundServiceOptions : DeviceOptions {
    std::size_t cacheBytes = 96u << 20;
    // False: the device opens at the first Tick, or at a beat or a run before it, instead of as
    // the service is made.
    bool openAtOnce = true;
};

// The program's sound output on SDL2: the production BeatSound, and what the window's timer and
// input tell the device. Every member runs on the window's thread.
//
// It ties the device's life (DeviceKeeper: opened, reopened, rested and woken on threads of its
// own) to the sounds in the device's format (SoundLibrary). A beat looks up its sound and hands a
// request with the beat's counter reading to the audio callback, which starts the sound at that
// reading plus a fixed latency, at the exact frame. For the embedded click and the beep that is a
// lookup; for a file it is a stat of the file, and a decode when the file is new or changed since
// it was decoded (Preload decodes the restored sound ahead of its first beat).
//
// A file or image sound replaces the one still playing (with a 1 ms fade); the beep plays
// alongside. A path where no playable WAV is found gives the fallback sound. Without an audio
// device (or once it is gone) every call still returns at once and nothing sounds, until the
// keeper has a device again. A beat that comes while a device opens (at start-up, after it was
// lost, or woken from its rest) is kept and sounds once the device is there.
class SoundService final : public BeatSound, private DeviceKeeper::User {
public:
    // Starts opening the device (unless told to leave it to the first Tick) and returns at once:
    // the window is built meanwhile. Never fails:
    // without a device the service is silent. `clock` must outlive the service and be readable
    // from the audio thread. `opener`: the system's audio, SDL2's unless a test gives another.
    static std::unique_ptr<SoundService> Open(Clock& clock, const SoundServiceOptions& options = {},
                                              std::shared_ptr<DeviceOpener> opener = nullptr);

    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    void Beep(std::int64_t beatReading) override;
    void PlayImage(const std::uint8_t* image, std::int64_t beatReading) override;
    void PlayFile(const std::string& path, std::int64_t beatReading) override;

    // Decodes a file ahead of its first beat (e.g. the sound restored at start-up); before a
    // device has come, as soon as it has.
    void Preload(const std::string& path) override;
    // A run holds the device open, however far apart its beats come.
    void HoldReady() override;
    void ReleaseReady() override;

    // The window's timer: the keeper takes over a device that opened, notices one that was lost
    // or missing, and lets an idle one rest. It also frees the sounds that left the cache once no
    // mixer reads them. It never waits for the device.
    void Tick();
    // The user is about (input to the window): a resting device opens again. Cheap otherwise.
    void UserActive();

    // Lets the sounds already asked for play out before the program ends (DeviceKeeper::PlayOut).
    void PlayOut();
    // The program's end: the devices close, within a bound whatever the sound server does. False
    // when the server held the close up beyond it: the program must then end at once, without
    // freeing what the abandoned close still uses.
    bool Close();

    // Notes in the beat log (when there is one) the priority that a granted poll raise gives.
    void NotePollPriority(const ThreadPriority& priority);
    // Notes in the beat log what the poll learnt of its sleeps' lateness.
    void NotePollStretch(const std::string& summary);

private:
    friend class SoundServiceProbe;

    SoundService(Clock& clock, const SoundServiceOptions& options,
                 std::shared_ptr<DeviceOpener> opener);
    void TookOver() override;
    void Play(const WantedBeat& beat) override;
    void FreeRetired();

    SoundLibrary library_;
    DeviceKeeper keeper_;
};

} // namespace tambrix
