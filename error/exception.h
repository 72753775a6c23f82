#pragma once

#include <exception>
#include <string>

namespace flimbrel {

// The program's error: a message the user reads word for word in the error report.
// It has a target of its own so that the decoder can raise it without the animation core.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// The silent kind: the error report drops it without a word.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

}  // namespace flimbrel
