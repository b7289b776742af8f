/*
 * Prepares sounds in the device's rate and channel count and owns them for as long as a mixer may
 * read them. Nothing real is prepared until SetFormat has given a format. After that, ForFile goes
 * through the cache and ForImage through a map keyed by the image's address. Sounds the cache
 * gives up wait in retired_ until FreeRetired finds them unused.
 */
#include "audio/SoundLibrary.h"

#include "audio/SoundConversion.h"
#include "audio/Tones.h"
#include "audio/WavFile.h"
#include "platform/core/priority/UnboundedWork.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tambrix {

void SoundLibrary::SetFormat(int rate, int channels) {
    if (rate == rate_ && channels == channels_)
        return;
    rate_ = rate;
    channels_ = channels;
    retired_.clear();
    cache_.Clear();
    // The returned vector is dropped on the spot, which frees the old sounds here instead of
    // retiring them.
    cache_.TakeEvicted();
    images_.clear();
    beep_ = MakeBeep(rate_, channels_);
    fallback_ = MakeFallback(rate_, channels_);
    for (const std::string& path : cache_.KeptPaths())
        ForFile(path);
}

const MixerSound& SoundLibrary::ForFile(const std::string& path) {
    if (rate_ == 0)
        return fallback_; // no device has opened yet: there is no format to prepare for
    const MixerSound* sound = cache_.Fetch(path, StampOf(path), [&]() {
        BeforeUnboundedWork();
        std::unique_ptr<MixerSound> prepared;
        if (const auto bytes = ReadSoundFile(path))
            if (auto pcm = DecodeForDevice(*bytes, rate_, channels_))
                prepared =
                    std::make_unique<MixerSound>(MixerSound{channels_, std::move(pcm->samples)});
        return prepared;
    });
    std::ranges::move(cache_.TakeEvicted(), std::back_inserter(retired_));
    return sound ? *sound : fallback_;
}

const MixerSound* SoundLibrary::ForImage(const std::uint8_t* image) {
    if (image == nullptr)
        return nullptr;
    auto found = images_.find(image);
    if (found == images_.end()) {
        std::unique_ptr<MixerSound> prepared;
        if (rate_ != 0)
            if (auto pcm = DecodeWavImage(image))
                prepared = std::make_unique<MixerSound>(MixerSound{
                    channels_, ToDeviceFormat(std::move(*pcm), rate_, channels_).samples});
        // Nothing is stored for a failed image, so a request made before the first format does not
        // pin the fallback: the next request tries again.
        if (!prepared)
            return &fallback_;
        found = images_.emplace(image, std::move(prepared)).first;
    }
    return found->second.get();
}

void SoundLibrary::FreeRetired(Mixer* mixer) {
    std::erase_if(retired_, [mixer](const std::unique_ptr<MixerSound>& sound) {
        return mixer == nullptr || !mixer->Holds(sound.get());
    });
}

} // namespace tambrix
