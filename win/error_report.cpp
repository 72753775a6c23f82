#include "win/error_report.h"

#include <optional>

#include "engine/report_text.h"
#include "engine/texts.h"
#include "win/message_fit.h"
#include "win/utf16.h"

namespace flimbrel::win {

namespace {

// The gathered report's list cut to what the box can show, the rest counted as not listed.
GatheredFailures shownPart(GatheredFailures failures)
{
    if (failures.more.size() > kMostLinesShown) {
        failures.notListed += failures.more.size() - kMostLinesShown;
        failures.more.resize(kMostLinesShown);
    }
    return failures;
}

}  // namespace

ErrorReport::ErrorReport(HWND window, std::function<void(const std::function<void()>&)> modal)
    : window_(window), modal_(std::move(modal))
{
}

void ErrorReport::show(HWND owner, const std::string& text,
                       const std::function<void(const std::function<void()>&)>& modal)
{
    // A drag in progress (the speed control's thumb, a pressed button) would otherwise go on
    // under the modal box and end with a jump or a click the user never meant.
    ReleaseCapture();
    // A long path would push the box past the screen, hiding the file name and its OK.
    const std::wstring wide = fitMessage(owner, widen(text));
    const std::wstring caption = widen(texts::kTitle);
    modal([&] { MessageBoxW(owner, wide.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP); });
}

void ErrorReport::reportCurrentError() noexcept
{
    try {
        const std::optional<TickFailure> failure = currentFailure();
        // Due ticks keep failing while a report is up; one report is enough.
        if (!failure || open_)
            return;
        lastText_ = reportText(failure->text);
        open_ = true;
        show(window_, lastText_, modal_);
        open_ = false;
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
        open_ = false;
    }
}

void ErrorReport::tickEnded(ReportScheduler& pacing, bool userBusy, bool failed) noexcept
{
    try {
        std::optional<TickFailure> failure;
        if (failed) {
            failure = currentFailure();
            if (failure)
                failure->text = reportText(failure->text);
        }
        // While a report or any other modal window is up, failures are gathered: the user is
        // busy there, and is told once it closes.
        const auto gathered =
            pacing.afterTick(failure ? &*failure : nullptr, pacing.now(), userBusy || open());
        if (!gathered)
            return;
        std::string text = gathered->first.text;
        if (!gathered->more.empty() || gathered->notListed > 0) {
            const GatheredFailures shown = shownPart(*gathered);
            text += "\n\n" + gatheredSummary(*gathered) + "\n\n" + gatheredList(shown);
        }
        posted_ = std::move(text);
        lastText_ = posted_;
        PostMessageW(window_, kShowPosted, 0, 0);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
    }
}

void ErrorReport::showPosted() noexcept
{
    if (posted_.empty() || open_)
        return;
    try {
        const std::string text = std::move(posted_);
        posted_.clear();
        open_ = true;
        show(window_, text, modal_);
    } catch (...) {
    }
    open_ = false;
}

}  // namespace flimbrel::win
