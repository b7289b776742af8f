#pragma once

#include <thread>

namespace tambrix {

// Loads the font configuration (on Linux fontconfig's: dozens of XML files and the font caches) on
// a thread of its own while the application object connects to the display, so that the window's
// first font finds it ready instead of loading it on the window's thread: some 10 ms of the
// start-up. The thread ends by itself; joining it (the destructor) waits for the load. Where the
// window system has nothing to load ahead, the thread returned may be empty.
std::jthread StartFontWarmUp();

} // namespace tambrix
