#pragma once

#include <exception>
#include <string>

namespace flimbrel {

// The program's error: a message the user reads word for word in the error report.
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

// "List index out of bounds (%d)"
Exception listIndexError(int index);

// "%s property out of range", with the control's class name.
Exception propertyOutOfRange(const std::string& className);

}  // namespace flimbrel
