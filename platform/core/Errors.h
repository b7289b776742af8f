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

// File input/output failure with its code (settings/IoErrorCodes.h lists them); the message
// follows from the code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int Code() const { return code_; }
    static std::string TextFor(int code);

private:
    int code_;
};

} // namespace tambrix
