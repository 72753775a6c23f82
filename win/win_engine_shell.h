#pragma once

#include <windows.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/engine_shell.h"
#include "engine/frame_pipeline.h"
#include "win/waitable_timer.h"

namespace flimbrel::win {

class FrameDisplay;

// The engine's shell on the Windows API: Image1 shows its pictures, tasks from other threads
// wait in a queue under a lock and are run when the window gets kRunTasks (posted, so modal
// loops run them too), a waitable timer wakes it, and the monitor the window is on gives the
// refresh interval. Owns the frame pipeline, which goes before the shell does.
class WinEngineShell : public EngineShell {
public:
    // Posted to the window when the queue gains its first task; the window calls runTasks().
    static constexpr UINT kRunTasks = WM_APP + 1;

    WinEngineShell(HWND window, FrameDisplay& display, std::function<void(std::exception_ptr)> failure);
    ~WinEngineShell() override;

    FramePipeline& pipeline() { return *pipeline_; }
    // The wake-up's handle, for the message loop to wait on; wokeIfSignalled() for a loop that
    // cannot.
    HANDLE wakeHandle() const { return wake_.handle(); }
    void woke();
    void wokeIfSignalled();
    void runTasks();
    // The window moved to another monitor or the display's mode changed.
    void displayChanged();

    void runOnOwner(std::function<void()> task) override;
    void wakeAt(TimePoint when) override;
    std::chrono::nanoseconds refreshInterval() const override;
    bool pictureSeen() const override;
    bool takesPicture(int width, int height) const override;
    bool showPicture(bmp::Frame frame) override;
    void clearPicture() override;
    void forgetPicture() override;
    void frameFailed(std::exception_ptr failure) override;

private:
    HWND window_;
    FrameDisplay& display_;
    std::function<void(std::exception_ptr)> failure_;
    WaitableTimer wake_;
    std::mutex tasksLock_;
    std::deque<std::function<void()>> tasks_;  // under tasksLock_
    mutable HMONITOR refreshMonitor_ = nullptr;
    mutable std::chrono::nanoseconds refresh_{};
    std::unique_ptr<FramePipeline> pipeline_;
};

}  // namespace flimbrel::win
