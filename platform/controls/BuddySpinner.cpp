/*
 * Every change of the position ends by writing it into the bound field, while text typed there is
 * read back only for a step or the shown value.
 */
#include "platform/controls/BuddySpinner.h"

#include "platform/controls/TEdit.h"

#include <optional>
#include <string>

namespace tambrix {

void BuddySpinner::SetPosition(int position) {
    steps_.SetPosition(position);
    WritePosition();
}

long long BuddySpinner::ShownValue() const {
    if (buddy_) {
        if (const std::optional<long long> shown = SpinnerSteps::NumberIn(buddy_->Text()))
            return *shown;
    }
    return steps_.Position();
}

void BuddySpinner::Step(int direction) {
    // Stays empty without a buddy, so the steps can tell a missing field from a blank one.
    std::optional<std::string> fieldText;
    if (buddy_)
        fieldText = buddy_->Text();
    steps_.Step(direction, fieldText);
    WritePosition();
}

void BuddySpinner::CreateWnd() {
    WritePosition();
}

void BuddySpinner::WritePosition() {
    if (buddy_)
        buddy_->SetText(std::to_string(steps_.Position()));
}

} // namespace tambrix
