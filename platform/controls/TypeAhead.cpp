/*
 * Collects typed text into a prefix and finds the first row that starts with it, searching from
 * row 0 every time.
 */
#include "platform/controls/TypeAhead.h"

namespace tambrix {

std::optional<int> TypeAhead::Type(std::u16string_view text, Clock::time_point now, int count,
                                   const StartsWith& startsWith) {
    if (!lastKey_ || now - *lastKey_ >= std::chrono::milliseconds(kPauseMs))
        prefix_.clear();
    lastKey_ = now;
    if (text.empty()) {
        // Empty text takes back the last UTF-16 unit; an emptied prefix then selects row 0.
        if (!prefix_.empty())
            prefix_.pop_back();
    } else {
        prefix_ += text;
    }

    if (prefix_.empty())
        return count > 0 ? std::optional<int>(0) : std::nullopt;
    for (int row = 0; row < count; ++row) {
        if (startsWith(row, prefix_))
            return row;
    }
    return std::nullopt;
}

} // namespace tambrix
