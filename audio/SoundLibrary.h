#pragma once

#include "audio/Mixer.h"
#include "audio/SoundCache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tambrix {

// Every sound the program plays, in the device's format; the window's thread alone uses it.
//
// Sound files are decoded into a cache bounded by bytes; a file whose stamp changed is decoded
// again when it is next asked for. The program's own images (the embedded click), the beep and
// the fallback are kept for good. A sound that leaves the cache is retired, not freed: it is
// freed once the mixer has given back every request for it.
class SoundLibrary {
public:
    explicit SoundLibrary(std::size_t cacheBytes) : cache_(cacheBytes) {}

    // The format of the device that plays the sounds. When it differs from the one before, every
    // sound is prepared anew (the current and the restored file at once): no mixer may hold any
    // of them then. Before the first format, every file gives the fallback, which is empty.
    void SetFormat(int rate, int channels);

    // The sound of a file: a stat of the file, and a decode when it is new or changed since it
    // was decoded. The fallback where no playable WAV is found.
    const MixerSound& ForFile(const std::string& path);
    // The sound of a complete RIFF image in memory, decoded once; null for a null image, the
    // fallback when it holds no playable WAV.
    const MixerSound* ForImage(const std::uint8_t* image);
    const MixerSound& Beep() const { return beep_; }
    const MixerSound& Fallback() const { return fallback_; }

    // The sound playing now and the one restored at start-up stay in the cache.
    void KeepCurrent(const std::string& path) { cache_.KeepCurrent(path); }
    void KeepRestored(const std::string& path) { cache_.KeepRestored(path); }

    // Frees the retired sounds that `mixer` no longer holds; with no mixer (no device reads any
    // sound) all of them.
    void FreeRetired(Mixer* mixer);

    const SoundCache& Cache() const { return cache_; }
    std::size_t RetiredCount() const { return retired_.size(); }

private:
    int rate_ = 0;
    int channels_ = 0;
    MixerSound beep_;
    MixerSound fallback_;
    SoundCache cache_;
    std::vector<std::unique_ptr<MixerSound>> retired_;
    // Images are the program's own (the embedded click): few, small and kept.
    std::unordered_map<const std::uint8_t*, std::unique_ptr<MixerSound>> images_;
};

} // namespace tambrix
