#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tambrix {

// Where the focus goes from `from` in a window's tab order: the next (or, backwards, the
// previous) entry that `canTake` accepts, going round at the ends. From a control outside the
// order (or none) the search starts before the first entry (after the last, backwards). Null
// when no entry accepts.
template <typename Entry, typename From, typename CanTake>
Entry* NextInFocusOrder(const std::vector<Entry*>& order, const From* from, bool forward,
                        CanTake canTake) {
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    if (count == 0)
        return nullptr;
    auto position = std::find(order.begin(), order.end(), from) - order.begin();
    if (position == count)
        position = forward ? -1 : count;
    for (std::ptrdiff_t i = 1; i <= count; ++i) {
        const auto index = ((position + (forward ? i : -i)) % count + count) % count;
        Entry* candidate = order[static_cast<std::size_t>(index)];
        if (canTake(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace tambrix
