#pragma once

#include <exception>
#include <string>

#include "error/exception.h"

namespace flimbrel {

// A frame that could not be shown: the text the user reads, and which frame it was, so that a
// report gathering many failures can list them by name.
class FrameFailure : public Exception {
public:
    FrameFailure(std::string message, std::string frame)
        : Exception(std::move(message)), frame_(std::move(frame))
    {
    }
    const std::string& frame() const noexcept { return frame_; }

private:
    std::string frame_;
};

// The failure of a frame the system cannot hold (memory runs out, or the platform refuses its
// size), as for a bitmap the system refuses to create.
Exception cannotHold();

// Throws `failure` again as the failure of the frame at `path`: the program's own errors keep
// their text, running out of memory is a frame the system cannot hold, and the silent kind
// stays silent.
[[noreturn]] void throwFrameFailure(std::exception_ptr failure, const std::string& path);

}  // namespace flimbrel
