#pragma once

#include <stdexcept>
#include <string>

namespace tambrix {

// Base of every error that the program raises and the platform's error report shows.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Floating-point errors of the beat loop.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};
class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// Misuse of a control, e.g. moving the focus while the window is not visible.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// List access out of range, or a list that refuses an entry.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// File input/output failure with its code and message (settings/IoErrorCodes.h holds both).
class EInOutError : public Exception {
public:
    EInOutError(int code, const std::string& message) : Exception(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

} // namespace tambrix
