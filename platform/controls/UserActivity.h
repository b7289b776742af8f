#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// Calls `onActivity` on the window's thread whenever the user is about: the pointer enters or
// moves over a window of the program, a mouse button or key is pressed, a window becomes active.
// It sees every such event first and never stops one.
class UserActivity {
public:
    explicit UserActivity(std::function<void()> onActivity);
    ~UserActivity();

    UserActivity(const UserActivity&) = delete;
    UserActivity& operator=(const UserActivity&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
