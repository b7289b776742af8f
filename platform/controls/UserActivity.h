#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// Calls `onActivity` whenever the user is about (its rules: docs/controls.md, UserActivity).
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
