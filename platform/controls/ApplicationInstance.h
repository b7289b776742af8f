#pragma once

#include <memory>

namespace tambrix {

// The window system's application object, made once before any window (its rules:
// docs/controls.md, ApplicationInstance).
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
