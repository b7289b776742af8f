#include "platform/controls/SessionEndRequest.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tambrix {

// The session manager's quit request (log-off, shut-down) arrives as commitDataRequest; the
// connection's context object ends it with the instance.
struct SessionEndRequest::Impl {
    QObject context;
};

SessionEndRequest::SessionEndRequest(std::function<bool()> close)
    : impl_(std::make_unique<Impl>()) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &impl_->context,
                     [close = std::move(close)](QSessionManager& manager) {
                         if (!close())
                             manager.cancel();
                     });
}

SessionEndRequest::~SessionEndRequest() = default;

} // namespace tambrix
