#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "engine/report_scheduler.h"

namespace flimbrel::win {

// The one place where an error that leaves a handler is caught and shown to the user: a
// message box with the stop icon and one OK, captioned with the program's title. A command's
// error is shown at once and the command waits for it. A tick step's error is shown when its
// ReportScheduler lets it, and never from inside the tick step: the box is posted to the
// window (kShowPosted), so the beat that is running goes on behind it.
class ErrorReport {
public:
    static constexpr UINT kShowPosted = WM_APP + 2;

    // `modal` runs a message box with the window's modal bookkeeping (its ticks go on).
    ErrorReport(HWND window, std::function<void(const std::function<void()>&)> modal);

    // Runs a handler; whatever it throws is reported, nothing escapes into the system.
    template <class Handler>
    void guard(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            reportCurrentError();
        }
    }

    // Runs a tick step; what it throws is shown when `pacing` lets it, together with the
    // failures gathered while it did not. `userBusy`: a dialog or box of the program is up.
    template <class Handler>
    void guardTick(ReportScheduler& pacing, bool userBusy, Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            tickEnded(pacing, userBusy, true);
            return;
        }
        tickEnded(pacing, userBusy, false);
    }

    // Shows the exception being handled and waits until the user closes the box; call only
    // inside a catch block.
    void reportCurrentError() noexcept;
    // The window got kShowPosted.
    void showPosted() noexcept;

    bool open() const { return open_ || !posted_.empty(); }
    // The text the box shows or is about to (UTF-8), for what the user reads.
    const std::string& lastText() const { return lastText_; }

    // The message box itself, with the texts as shown; waits until it is closed.
    static void show(HWND owner, const std::string& text,
                     const std::function<void(const std::function<void()>&)>& modal);

private:
    void tickEnded(ReportScheduler& pacing, bool userBusy, bool failed) noexcept;

    HWND window_;
    std::function<void(const std::function<void()>&)> modal_;
    bool open_ = false;
    std::string posted_;  // a tick's report waiting for its message
    std::string lastText_;
};

// The most lines of a gathered report's list the box shows: it cannot scroll, and a box
// taller than the screen would hide its OK.
inline constexpr std::size_t kMostLinesShown = 20;

}  // namespace flimbrel::win
