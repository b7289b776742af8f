#pragma once

#include <optional>
#include <string_view>

namespace tambrix {

// The value of an up-down spinner bound to an edit field; each platform's TUpDown holds one and
// leaves every rule of the value to it (the rules: docs/controls.md, TUpDown).
class SpinnerSteps {
public:
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Increment() const { return increment_; }
    int Position() const { return position_; }

    void SetRange(int min, int max);
    void SetIncrement(int increment) { increment_ = increment; }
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
