#include "platform/controls/SessionEndRequest.h"

#include "platform/controls/Application.h"
#include "platform/controls/TForm.h"

namespace tambrix {

// The system asks first (WM_QUERYENDSESSION) and confirms the end later (WM_ENDSESSION); the form
// delivers both here. The question runs the close query alone, so that a log-off that another
// program then refuses leaves the program running; only the confirmation asks it to end.
struct SessionEndRequest::Impl {
    TForm& form;
};

SessionEndRequest::SessionEndRequest(TForm& form) : impl_(std::make_unique<Impl>(Impl{form})) {
    form.OnQueryEndSession = [&form] { return form.CloseQuery(); };
    form.OnEndSession = [](bool ending) {
        if (ending)
            Application::Terminate();
    };
}

SessionEndRequest::~SessionEndRequest() {
    impl_->form.OnQueryEndSession = nullptr;
    impl_->form.OnEndSession = nullptr;
}

} // namespace tambrix
