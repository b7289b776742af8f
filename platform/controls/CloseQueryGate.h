#pragma once

#include <functional>

namespace tambrix {

// The close query of a window, which every way of closing it goes through. The query runs
// through Application::Guard: a query that fails is reported in the error box and the window
// stays. A request while an earlier one is under way is dropped: the close query writes a file
// and services no events, so such a request comes only from the loop of the error box that
// reports the query's failure (a log-off asking again), and that box already says why the window
// stays. Once the box is closed, the next request runs the query again.
class CloseQueryGate {
public:
    using Query = std::function<void(bool& canClose)>;

    // Runs `query` (none grants) and returns whether the window may close.
    bool Ask(const Query& query);
    // Asks, and on a granted close makes the application's quit request. Returns whether the
    // close was granted.
    bool Close(const Query& query);

private:
    bool underWay_ = false;
};

} // namespace tambrix
