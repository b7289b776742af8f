/*
 * Hands each wanted beat to the keeper as a WantedBeat, which names a sound without looking it up.
 * Play does the lookup, in the format that TookOver last gave the library, and submits the result
 * with the beat's reading; the beep overlays, while images and files replace. Retired sounds are
 * freed at a takeover, after a file's beat and on each tick, but not while a device is closing.
 */
#include "audio/SoundService.h"

#include "audio/BeatLog.h"
#include "audio/SdlDeviceOpener.h"

#include <utility>

namespace tambrix {

SoundService::SoundService(Clock& clock, const SoundServiceOptions& options,
                           std::shared_ptr<DeviceOpener> opener)
    : library_(options.cacheBytes),
      keeper_(clock, opener ? std::move(opener) : std::make_shared<SdlDeviceOpener>(), options,
              BeatLog::FromEnvironment(), *this) {}

std::unique_ptr<SoundService> SoundService::Open(Clock& clock, const SoundServiceOptions& options,
                                                 std::shared_ptr<DeviceOpener> opener) {
    std::unique_ptr<SoundService> service(new SoundService(clock, options, std::move(opener)));
    // Started only after construction, because the keeper was given *this while the service was
    // still being built.
    if (options.openAtOnce)
        service->keeper_.Start();
    return service;
}

void SoundService::TookOver() {
    library_.SetFormat(keeper_.Rate(), keeper_.Channels());
    FreeRetired();
}

void SoundService::Play(const WantedBeat& beat) {
    switch (beat.sound) {
    case WantedBeat::Sound::Beep:
        keeper_.Submit(&library_.Beep(), beat.reading, Mixer::Mode::Overlay);
        break;
    case WantedBeat::Sound::Image:
        // A null image plays nothing and stops the sound still playing.
        keeper_.Submit(library_.ForImage(beat.image), beat.reading, Mixer::Mode::Replace);
        break;
    case WantedBeat::Sound::File:
        // Set before the fetch, so that a trim within it can already evict the file that was
        // current before, unless that is also the restored one.
        library_.KeepCurrent(beat.path);
        keeper_.Submit(&library_.ForFile(beat.path), beat.reading, Mixer::Mode::Replace);
        FreeRetired();
        break;
    }
}

void SoundService::Beep(std::int64_t beatReading) {
    keeper_.BeatWanted(WantedBeat{WantedBeat::Sound::Beep, nullptr, {}, beatReading});
}

void SoundService::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    keeper_.BeatWanted(WantedBeat{WantedBeat::Sound::Image, image, {}, beatReading});
}

void SoundService::PlayFile(const std::string& path, std::int64_t beatReading) {
    keeper_.BeatWanted(WantedBeat{WantedBeat::Sound::File, nullptr, path, beatReading});
}

void SoundService::Preload(const std::string& path) {
    library_.KeepRestored(path);
    // With no device in use only the path is remembered; SetFormat decodes it when a new format
    // arrives.
    if (keeper_.InUse())
        library_.ForFile(path);
}

void SoundService::HoldReady() {
    keeper_.Hold();
}

void SoundService::ReleaseReady() {
    keeper_.Release();
}

void SoundService::FreeRetired() {
    // A null mixer makes the library free everything retired, so the check for a closing device
    // has to come first.
    if (!keeper_.ClosingADevice()) // a closing device's mixer may still read them
        library_.FreeRetired(keeper_.InUse());
}

void SoundService::Tick() {
    keeper_.Tick();
    FreeRetired();
}

void SoundService::UserActive() {
    keeper_.UserActive();
}

void SoundService::PlayOut() {
    keeper_.PlayOut();
}

bool SoundService::Close() {
    return keeper_.Close();
}

void SoundService::NotePollPriority(const ThreadPriority& priority) {
    keeper_.NotePollPriority(priority);
}

void SoundService::NotePollStretch(const std::string& summary) {
    keeper_.NotePollStretch(summary);
}

} // namespace tambrix
