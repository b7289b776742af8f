#pragma once

#include <QObject>
#include <functional>

namespace tambrix {

// Calls `onActivity` on the window's thread whenever the user is about: the pointer enters or
// moves over a window of the program, a mouse button or key is pressed, a window becomes active.
// It sees every event first (an application-wide filter) and never stops one.
class UserActivity : public QObject {
public:
    explicit UserActivity(std::function<void()> onActivity);
    ~UserActivity() override;

    UserActivity(const UserActivity&) = delete;
    UserActivity& operator=(const UserActivity&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onActivity_;
};

} // namespace tambrix
