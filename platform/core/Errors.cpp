/*
 * Gives a file error its message from its numeric code, and keeps the code beside the text.
 */
#include "platform/core/Errors.h"

namespace tambrix {

// TextFor runs before the base class is constructed, so it may depend on nothing but its argument.
EInOutError::EInOutError(int code) : Exception(TextFor(code)), code_(code) {}

std::string EInOutError::TextFor(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 23:
        return "Device I/O error";
    case 31:
        return "File operation failed";
    case 32:
        return "File in use";
    case 87:
        return "Invalid argument";
    case 112:
        return "Disk full";
    case 223:
        return "File too large";
    // A code without a text of its own still shows its number: 7 gives "I/O error 7".
    default:
        return "I/O error " + std::to_string(code);
    }
}

} // namespace tambrix
