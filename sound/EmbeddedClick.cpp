#include "sound/EmbeddedClick.h"

#include <cstddef>

namespace tambrix {

namespace detail {
// Generated from resources/click.wav by the build.
extern const std::uint8_t kClickImageData[];
extern const std::size_t kClickImageSize;
} // namespace detail

namespace {

// The click as a named resource of the program.
struct ClickResource {
    const char* name;
    const char* type;
    const std::uint8_t* data;
};

const ClickResource kClickResource{"TESTSND", "WAVE", detail::kClickImageData};

} // namespace

std::span<const std::uint8_t> EmbeddedClickImage() {
    return {detail::kClickImageData, detail::kClickImageSize};
}

void LocateDefaultSound(MetronomeState& state) {
    state.DefaultSoundResource = &kClickResource;
    state.DefaultSoundHandle = kClickResource.data;
    state.DefaultSound = kClickResource.data;
}

void ReleaseDefaultSound(MetronomeState&) {
    // The image is part of the program and is never freed: releasing it frees nothing, the
    // fields keep their values, and a beat after the release still reads a valid image.
}

} // namespace tambrix
