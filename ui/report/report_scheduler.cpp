#include "ui/report/report_scheduler.h"

namespace flimbrel {

void ReportScheduler::userActed()
{
    shown_.clear();
    // What failed before the command may not fail after it (Stop, a new list); what still
    // fails is met again at its next due tick.
    kept_.clear();
}

bool ReportScheduler::paused(TimePoint now, bool reportOpen)
{
    if (reportOpen_ && !reportOpen)
        quietUntil_ = now + kUserFirst;
    reportOpen_ = reportOpen;
    return reportOpen || now < quietUntil_;
}

std::string ReportScheduler::markShown(std::string text)
{
    kept_.erase(text);
    shown_.insert(text);
    reportOpen_ = true;
    return text;
}

bool ReportScheduler::showTickError(const std::string& text, TimePoint now, bool reportOpen)
{
    const bool mustWait = paused(now, reportOpen);
    if (shown_.count(text) != 0)
        return false;
    if (mustWait) {
        kept_.insert(text);
        return false;
    }
    markShown(text);
    return true;
}

std::optional<std::string> ReportScheduler::takeKept(TimePoint now, bool reportOpen)
{
    if (paused(now, reportOpen) || kept_.empty())
        return std::nullopt;
    return markShown(*kept_.begin());
}

}  // namespace flimbrel
