#pragma once

#include <memory>

namespace tambrix {

// The window system's application object. Made once, before any window or control, and kept
// until main returns; `argc` and `argv` must outlive it. Every window of the program shows the
// program's icon.
class ApplicationInstance {
public:
    ApplicationInstance(int& argc, char** argv);
    ~ApplicationInstance();

    ApplicationInstance(const ApplicationInstance&) = delete;
    ApplicationInstance& operator=(const ApplicationInstance&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tambrix
