/*
 * Holds a spinner's value within its range and reads the number a step starts from out of the
 * field's text.
 */
#include "platform/controls/SpinnerSteps.h"

#include <algorithm>

namespace tambrix {

int SpinnerSteps::Low() const {
    // std::clamp needs its lower bound first, so a range of 10 to 0 is used as 0 to 10.
    return std::min(min_, max_);
}

int SpinnerSteps::High() const {
    return std::max(min_, max_);
}

void SpinnerSteps::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    position_ = std::clamp(position_, Low(), High());
}

void SpinnerSteps::SetPosition(int position) {
    position_ = std::clamp(position, Low(), High());
}

int SpinnerSteps::Step(int direction, std::optional<std::string_view> fieldText) {
    const std::optional<long long> shown = fieldText ? NumberIn(*fieldText) : std::nullopt;
    const long long base = shown.value_or(position_);
    // In long long: twelve digits plus an int's increment cannot overflow it.
    const long long next = base + static_cast<long long>(direction) * increment_;
    // Only the result is clamped: with range 0 to 100 and increment 1, a step down from a shown
    // 250 gives 100.
    position_ = static_cast<int>(std::clamp<long long>(next, Low(), High()));
    return position_;
}

std::optional<long long> SpinnerSteps::NumberIn(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::size_t digits = 0;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Leading zeros count too; a thirteenth digit rejects the text before `value` could
        // overflow.
        if (digits >= 12)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Rejects an empty text, a lone sign and trailing characters as in "12a".
    if (digits == 0 || i != text.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace tambrix
