#pragma once

#include <optional>
#include <string_view>

namespace tambrix {

// The value of an up-down spinner bound to an edit field (its buddy) in integer mode; each
// platform's TUpDown holds one and leaves every rule of the value to it.
//
// A step raises or lowers the value by Increment, never past Min or Max (no wrap), and the
// spinner then writes the new value into the field as plain decimal digits. A step starts from
// the number the field shows when it holds one, else from the spinner's own position. A range
// given the wrong way round holds the values between its two ends.
class SpinnerSteps {
public:
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment() const { return increment_; }
    int Position() const { return position_; }

    // Sets the range; the position is kept within it.
    void SetRange(int min, int max);
    void SetIncrement(int increment) { increment_ = increment; }
    // Sets the position, kept within the range.
    void SetPosition(int position);

    // One step up (direction +1) or down (-1) from the number in `fieldText`, or from the
    // position where the field holds none. Returns the new position.
    int Step(int direction, std::optional<std::string_view> fieldText);

    // The number a field's text holds: optional spaces, an optional sign, 1 to 12 decimal digits,
    // optional spaces, and nothing else.
    static std::optional<long long> NumberIn(std::string_view text);

private:
    int Low() const;
    int High() const;

    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

} // namespace tambrix
