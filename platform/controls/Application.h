#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tambrix {

class TForm;

// The application object: the message loop, the quit request and the error report (its rules:
// docs/controls.md, Application.h).
class Application {
public:
    static int Run(TForm& mainForm);
    static void Terminate();
    static bool Terminated();
    static void ClearTerminate();
    static void Guard(const std::function<void()>& handler) noexcept;
    static void ShowException(std::string_view message);
    static std::string Title();
    static std::string TitleFromPath(std::string_view executablePath);
    static std::string ErrorText(std::string_view message);
};

} // namespace tambrix
