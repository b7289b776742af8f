#pragma once

#include <memory>

namespace tambrix {

class TForm;

// While an instance lives, the end of the user's session closes `form` (its rules:
// docs/controls.md, SessionEndRequest).
class SessionEndRequest {
public:
    explicit SessionEndRequest(TForm& form);
    ~SessionEndRequest();

    SessionEndRequest(const SessionEndRequest&) = delete;
    SessionEndRequest& operator=(const SessionEndRequest&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
