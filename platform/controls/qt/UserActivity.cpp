/*
 * Calls a callback whenever the application receives a key press, a mouse press, a mouse movement,
 * a pointer entry or a window activation. The filter sits on the application object, which must
 * exist before a UserActivity is made, and it only watches: the events travel on to their
 * receivers.
 */
#include "platform/controls/UserActivity.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace tambrix {
namespace {

bool IsActivity(const QEvent& event) {
    switch (event.type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

} // namespace

// Qt delivers every event of the application to a filter installed on the application object.
struct UserActivity::Impl : QObject {
    explicit Impl(std::function<void()> onActivity) : onActivity(std::move(onActivity)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt may deliver one press to several objects in turn, so the callback can run more than
        // once for it.
        if (IsActivity(*event))
            onActivity();
        return QObject::eventFilter(watched, event);
    }

    std::function<void()> onActivity;
};

UserActivity::UserActivity(std::function<void()> onActivity)
    : impl_(std::make_unique<Impl>(std::move(onActivity))) {
    QCoreApplication::instance()->installEventFilter(impl_.get());
}

UserActivity::~UserActivity() {
    // The application object may already be gone by now.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(impl_.get());
}

} // namespace tambrix
