/*
 * Installs itself as a filter on the application object, so that events pass through eventFilter
 * before their receivers get them; the types listed in IsActivity run the callback. The
 * application object must exist before the constructor runs.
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

UserActivity::UserActivity(std::function<void()> onActivity) : onActivity_(std::move(onActivity)) {
    QCoreApplication::instance()->installEventFilter(this);
}

UserActivity::~UserActivity() {
    // The application object may already be gone here, and then there is nothing to unregister
    // from.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool UserActivity::eventFilter(QObject* watched, QEvent* event) {
    if (IsActivity(*event))
        onActivity_();
    // The base class answers false, which lets the event go on to its receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace tambrix
