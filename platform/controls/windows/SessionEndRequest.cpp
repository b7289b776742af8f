#include "platform/controls/SessionEndRequest.h"

#include "platform/controls/windows/MessageLoop.h"

#include <utility>

namespace tambrix {

// Log-off and shut-down ask every top-level window with WM_QUERYENDSESSION; the form answers
// with what `close` returns (see TForm).
struct SessionEndRequest::Impl {
    std::function<bool()> close;
};

SessionEndRequest::SessionEndRequest(std::function<bool()> close)
    : impl_(std::make_unique<Impl>(Impl{std::move(close)})) {
    SetSessionEndHandler(&impl_->close);
}

SessionEndRequest::~SessionEndRequest() {
    SetSessionEndHandler(nullptr);
}

} // namespace tambrix
