#include "platform/controls/UserActivity.h"

#include "platform/controls/windows/MessageLoop.h"

#include <utility>

namespace tambrix {

// The message loop tells of every key, button and pointer move it takes, the window of every
// activation.
struct UserActivity::Impl {
    std::function<void()> onActivity;
};

UserActivity::UserActivity(std::function<void()> onActivity)
    : impl_(std::make_unique<Impl>(Impl{std::move(onActivity)})) {
    SetUserActivityListener(&impl_->onActivity);
}

UserActivity::~UserActivity() {
    SetUserActivityListener(nullptr);
}

} // namespace tambrix
