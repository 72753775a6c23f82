#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include "bmp/decoder.h"
#include "core/clock.h"

namespace flimbrel {

// What the playback engine needs of the platform's window, and nothing more: a shell (Qt's on
// Linux, the Windows API's on Windows) implements it over its widgets and its event loop.
class EngineShell {
public:
    virtual ~EngineShell() = default;

    // Runs `task` on the owner's thread, soon, in the order asked. Called on any thread.
    virtual void runOnOwner(std::function<void()> task) = 0;
    // Has the engine's wake() run on the owner's thread at `when`, or as soon after as the
    // platform can; a later call replaces an earlier one.
    virtual void wakeAt(TimePoint when) = 0;
    // The refresh interval of the screen the picture is on; zero when the platform cannot tell.
    virtual std::chrono::nanoseconds refreshInterval() const = 0;
    // Whether a picture shown now would be seen: the window is shown and not minimised. The
    // shell tells the engine when that changes.
    virtual bool pictureSeen() const = 0;

    // Whether the platform can hold a picture of this size; asked before memory is spent on it.
    virtual bool takesPicture(int width, int height) const = 0;
    // Shows the frame at its own size, its pixels and its size together. An empty frame shows
    // nothing and keeps the size the picture had. Returns false, the pixels freed, when the
    // platform cannot hold the frame.
    virtual bool showPicture(bmp::Frame frame) = 0;
    // Shows nothing, at once.
    virtual void clearPicture() = 0;
    // Lets go of the picture's pixels without repainting: the screen keeps what it shows
    // until the next picture comes.
    virtual void forgetPicture() = 0;

    // A frame that cannot be shown: reported as a tick step's failure (a FrameFailure, or the
    // silent kind).
    virtual void frameFailed(std::exception_ptr failure) = 0;
};

}  // namespace flimbrel
