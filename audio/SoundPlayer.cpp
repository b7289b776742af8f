/*
 * Turns beats into cues for the device keeper and, when the keeper hands a cue back through Play,
 * finds its sound and submits it to the device. The lookup waits until Play because the sound's
 * format is known only once TookOver has passed it to the library.
 */
#include "audio/SoundPlayer.h"

namespace tambrix {

void SoundPlayer::Beep(std::int64_t beatReading) {
    device_.BeatWanted(BeatCue{BeatCue::Sound::Beep, nullptr, {}, beatReading});
}

void SoundPlayer::PlayImage(const std::uint8_t* image, std::int64_t beatReading) {
    device_.BeatWanted(BeatCue{BeatCue::Sound::Image, image, {}, beatReading});
}

void SoundPlayer::PlayFile(const std::string& path, std::int64_t beatReading) {
    device_.BeatWanted(BeatCue{BeatCue::Sound::File, nullptr, path, beatReading});
}

void SoundPlayer::Preload(const std::string& path) {
    library_.KeepRestored(path);
    if (device_.InUse())
        library_.ForFile(path);
}

void SoundPlayer::TookOver() {
    library_.SetFormat(device_.Rate(), device_.Channels());
    FreeRetired();
}

void SoundPlayer::FreeRetired() {
    // InUse is null without a device, and the library then frees every retired sound; a mixer
    // still closing could be reading one.
    if (!device_.ClosingADevice())
        library_.FreeRetired(device_.InUse());
}

// Only while a device is open, so no other device's mixer reads a retired sound.
void SoundPlayer::Play(const BeatCue& beat) {
    switch (beat.sound) {
    case BeatCue::Sound::Beep:
        device_.Submit(&library_.Beep(), beat.reading, Mixer::Mode::Overlay);
        break;
    case BeatCue::Sound::Image:
        // A null image plays nothing and stops the sound still playing.
        device_.Submit(library_.ForImage(beat.image), beat.reading, Mixer::Mode::Replace);
        break;
    case BeatCue::Sound::File:
        // Named as current before the fetch, so that trimming the cache cannot evict it.
        library_.KeepCurrent(beat.path);
        device_.Submit(&library_.ForFile(beat.path), beat.reading, Mixer::Mode::Replace);
        FreeRetired();
        break;
    }
}

} // namespace tambrix
