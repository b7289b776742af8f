#pragma once

#include <functional>

namespace tambrix {

// The close query of a window, which every way of closing it goes through (its rules:
// docs/controls.md, TForm::Close). A request while an earlier one is under way is dropped because
// it can only come from the loop of the error box that reports the query's failure (the query
// writes a file and services no events), and that box already says why the window stays.
class CloseQueryGate {
public:
    using Query = std::function<void(bool& canClose)>;

    // The query alone (none grants): whether the window may close.
    bool Ask(const Query& query);
    // Asks, and on a granted close makes the application's quit request.
    bool Close(const Query& query);

private:
    bool underWay_ = false;
};

} // namespace tambrix
