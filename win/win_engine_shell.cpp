#include "win/win_engine_shell.h"

#include <cstdint>

#include "win/frame_display.h"

namespace flimbrel::win {

namespace {

// A size GDI's DIB calls take: both sides fit an int and the bytes a signed 32-bit count.
constexpr std::int64_t kMostDibBytes = 0x7fffffff;
// A display that tells no rate (a virtual one, a remote desktop) is taken for 60 Hz, as Qt
// takes it on Linux: unpaced, a fast beat would convert and paint every frame it is given.
constexpr std::chrono::nanoseconds kUntoldRefresh{1'000'000'000LL / 60};

}  // namespace

WinEngineShell::WinEngineShell(HWND window, FrameDisplay& display,
                               std::function<void(std::exception_ptr)> failure)
    : window_(window), display_(display), failure_(std::move(failure))
{
    pipeline_ = std::make_unique<FramePipeline>(*this);
}

WinEngineShell::~WinEngineShell() { pipeline_.reset(); }

void WinEngineShell::runOnOwner(std::function<void()> task)
{
    bool first = false;
    {
        const std::lock_guard lock(tasksLock_);
        first = tasks_.empty();
        tasks_.push_back(std::move(task));
    }
    // One message for a run of tasks: a reader that finishes many frames does not flood the
    // queue, which would hold back input and painting.
    if (first)
        PostMessageW(window_, kRunTasks, 0, 0);
}

void WinEngineShell::runTasks()
{
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(tasksLock_);
        ready.swap(tasks_);
    }
    // Without the lock: a task may queue another, which then comes with the next message.
    for (auto& task : ready)
        task();
}

void WinEngineShell::wakeAt(TimePoint when) { (void)wake_.armAt(when); }

void WinEngineShell::woke() { pipeline_->wake(); }

void WinEngineShell::wokeIfSignalled()
{
    if (wake_.takeSignal())
        woke();
}

void WinEngineShell::displayChanged() { refreshMonitor_ = nullptr; }

std::chrono::nanoseconds WinEngineShell::refreshInterval() const
{
    // Asked before every conversion: the monitor is looked up each time (cheap), its mode
    // only when the window is on another one or the mode changed.
    const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST);
    if (monitor == refreshMonitor_)
        return refresh_;
    refreshMonitor_ = monitor;
    refresh_ = kUntoldRefresh;
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // 0 and 1 stand for the hardware's default rate, which the system does not tell.
    if (GetMonitorInfoW(monitor, &info) &&
        EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        refresh_ = std::chrono::nanoseconds(1'000'000'000LL / mode.dmDisplayFrequency);
    return refresh_;
}

bool WinEngineShell::pictureSeen() const { return IsWindowVisible(window_) && !IsIconic(window_); }

bool WinEngineShell::takesPicture(int width, int height) const
{
    return width >= 0 && height >= 0 && std::int64_t{width} * height * 4 <= kMostDibBytes;
}

bool WinEngineShell::showPicture(bmp::Frame frame)
{
    if (!takesPicture(frame.width, frame.height))
        return false;
    display_.setPicture(std::move(frame));
    return true;
}

void WinEngineShell::clearPicture() { display_.clear(); }

void WinEngineShell::forgetPicture() { display_.forgetPicture(); }

void WinEngineShell::frameFailed(std::exception_ptr failure)
{
    if (failure_)
        failure_(std::move(failure));
}

}  // namespace flimbrel::win
