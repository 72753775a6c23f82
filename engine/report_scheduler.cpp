#include "engine/report_scheduler.h"

namespace flimbrel {

void ReportScheduler::userActed()
{
    shown_.clear();
    // What failed before the command may not fail after it (Stop, a new list); what still
    // fails is met again at its next due tick.
    gathered_.clear();
    gatheredSet_.clear();
    notListed_ = 0;
}

bool ReportScheduler::paused(TimePoint now, bool reportOpen)
{
    if (reportOpen_ && !reportOpen)
        quietUntil_ = now + kUserFirst;
    reportOpen_ = reportOpen;
    return reportOpen || now < quietUntil_;
}

std::optional<GatheredFailures> ReportScheduler::afterTick(const TickFailure* failure, TimePoint now,
                                                           bool reportOpen)
{
    const bool mustWait = paused(now, reportOpen);
    if (failure != nullptr && shown_.count(*failure) == 0 && gatheredSet_.insert(*failure).second) {
        if (gathered_.size() < kMostListed)
            gathered_.push_back(*failure);
        else
            ++notListed_;
    }
    if (mustWait || gathered_.empty())
        return std::nullopt;
    GatheredFailures report{gathered_.front(), {}, notListed_};
    report.more.assign(gathered_.begin() + 1, gathered_.end());
    shown_.merge(gatheredSet_);
    gatheredSet_.clear();
    gathered_.clear();
    notListed_ = 0;
    reportOpen_ = true;
    return report;
}

}  // namespace flimbrel
