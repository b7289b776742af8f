/*
 * Compares byte values: "Failed" and "Why?" gain a full stop, "Stop!" does not.
 */
#include "platform/controls/Application.h"

namespace tambrix {

std::string Application::ErrorText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace tambrix
