#include "beats/EmbeddedClick.h"

#include <cstddef>

namespace tambrix {

namespace detail {
// Generated from resources/click.wav by the build.
extern const std::uint8_t kClickImageData[];
extern const std::size_t kClickImageSize;
} // namespace detail

std::span<const std::uint8_t> EmbeddedClickImage() {
    return {detail::kClickImageData, detail::kClickImageSize};
}

} // namespace tambrix
