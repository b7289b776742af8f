#pragma once

#include <functional>

namespace tambrix {

// When the connection to the X display breaks (the X server ends, the session's display goes
// away), Qt's X11 support reports "The X11 connection broke" and ends the program with exit(1)
// from inside the event servicing under way, idle or in a run: no close request reaches the
// window. (A window system that never ends the program this way needs nothing here.) While an
// instance lives, an end by exit() runs `save` first, unless a granted close has already asked the
// program to end (its close query wrote the settings). `save` runs on the window's thread with the
// window still in memory; it must draw nothing and wait for no window. A failure of `save` is
// written to stderr, as there is nothing left to show it in.
class SaveOnDisplayLoss {
public:
    explicit SaveOnDisplayLoss(std::function<void()> save);
    ~SaveOnDisplayLoss();

    SaveOnDisplayLoss(const SaveOnDisplayLoss&) = delete;
    SaveOnDisplayLoss& operator=(const SaveOnDisplayLoss&) = delete;
};

} // namespace tambrix
