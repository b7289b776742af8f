#include "platform/controls/SessionEndRequest.h"

#include "platform/controls/TForm.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tambrix {

// The session manager's quit request (log-off, shut-down) arrives as commitDataRequest; the
// connection's context object ends it with the instance.
struct SessionEndRequest::Impl {
    QObject context;
};

SessionEndRequest::SessionEndRequest(TForm& form) : impl_(std::make_unique<Impl>()) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &impl_->context,
                     [&form](QSessionManager& manager) {
                         if (!form.Close())
                             manager.cancel();
                     });
}

SessionEndRequest::~SessionEndRequest() = default;

} // namespace tambrix
