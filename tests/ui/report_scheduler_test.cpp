// When a due tick's failure is shown: never right after a report closes, once per text until
// the user acts, and a new text kept for later rather than lost.
#include "ui/report/report_scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace flimbrel {
namespace {

enum class Event { TickFails, TickSucceeds, Command };

struct Step {
    int ms;  // time since the start
    Event event;
    const char* text;  // the failure's text; for TickSucceeds the kept text expected, or ""
    bool reportOpen;
    bool shown;  // for TickFails: whether it is shown now
};

const Step kSteps[] = {
    {0, Event::TickFails, "A", false, true},
    {2, Event::TickFails, "A", true, false},
    {4, Event::TickFails, "B", true, false},       // kept for later
    {500, Event::TickSucceeds, "", false, false},  // the report closed: the pause begins
    {1400, Event::TickFails, "C", false, false},   // kept as well
    {1499, Event::TickSucceeds, "", false, false},
    {1500, Event::TickSucceeds, "B", false, false},
    {1502, Event::TickFails, "A", true, false},
    {2000, Event::TickSucceeds, "", false, false},  // B closed
    {3000, Event::TickFails, "A", false, false},    // seen already
    {3001, Event::TickSucceeds, "C", false, false},
    {3100, Event::TickSucceeds, "", false, false},  // C closed
    {3200, Event::Command, "", false, false},       // forgets what was shown
    {4099, Event::TickFails, "A", false, false},    // the pause still holds
    {4100, Event::TickFails, "A", false, true},
};

TEST(ReportScheduler, FailuresAreShownOnlyWhenTheUserHasHadTheFirstMove)
{
    ReportScheduler pacing;
    const TimePoint start{};
    for (const Step& step : kSteps) {
        const auto now = start + std::chrono::milliseconds(step.ms);
        switch (step.event) {
            case Event::TickFails:
                EXPECT_EQ(pacing.showTickError(step.text, now, step.reportOpen), step.shown)
                    << "at " << step.ms;
                break;
            case Event::TickSucceeds: {
                const std::optional<std::string> kept = pacing.takeKept(now, step.reportOpen);
                EXPECT_EQ(kept.value_or(""), step.text) << "at " << step.ms;
                break;
            }
            case Event::Command:
                pacing.userActed();
                break;
        }
    }
}

}  // namespace
}  // namespace flimbrel
