#include "platform/controls/SessionEndRequest.h"

namespace tambrix {

// The form answers the session's end itself: WM_QUERYENDSESSION runs its close query (the
// settings are written) and answers with the query's result, and only WM_ENDSESSION, once the
// system confirms the end, asks the program to end (see TForm). Running `close` (the window's
// Close) at the question would end the program there and then, also when another program then
// refuses and the session goes on.
struct SessionEndRequest::Impl {};

SessionEndRequest::SessionEndRequest(std::function<bool()>) {}

SessionEndRequest::~SessionEndRequest() = default;

} // namespace tambrix
