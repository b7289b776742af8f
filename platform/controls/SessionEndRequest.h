#pragma once

#include <functional>
#include <memory>

namespace tambrix {

// While an instance lives, the end of the user's session (log-off, shut-down) runs `close` on the
// window's thread; when it returns false (the close was refused, e.g. Wav.dat could not be
// written), the session is asked to wait.
class SessionEndRequest {
public:
    explicit SessionEndRequest(std::function<bool()> close);
    ~SessionEndRequest();

    SessionEndRequest(const SessionEndRequest&) = delete;
    SessionEndRequest& operator=(const SessionEndRequest&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
