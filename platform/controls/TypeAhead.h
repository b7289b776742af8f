#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tambrix {

// A list box's type-ahead (its rules: docs/controls.md, TListBox). What "begins with" means
// (letter case ignored) is the platform's, through `startsWith`.
class TypeAhead {
public:
    static constexpr int kPauseMs = 500;
    using Clock = std::chrono::steady_clock;
    // Whether the entry at `row` begins with `prefix`, letter case ignored.
    using StartsWith = std::function<bool(int row, std::u16string_view prefix)>;

    // A typed text (UTF-16), or Backspace when `text` is empty, at `now`, in a list of `count`
    // entries. Returns the entry to select, none when no entry matches.
    std::optional<int> Type(std::u16string_view text, Clock::time_point now, int count,
                            const StartsWith& startsWith);

    const std::u16string& Prefix() const { return prefix_; }

private:
    std::u16string prefix_;
    std::optional<Clock::time_point> lastKey_;
};

} // namespace tambrix
