#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "core/clock.h"

namespace flimbrel {

// When a due tick's failure may be shown, so that a failing frame never takes the program
// from its user. After a report closes, due ticks may not open another one for kUserFirst:
// the user's key or click comes first while playback goes on. Failures are told apart by
// their text. A text already shown since the user's last command is not shown again; a new
// one that comes while a report is up, or during that pause, is kept (once) and shown when
// the pause is over.
class ReportScheduler {
public:
    static constexpr std::chrono::milliseconds kUserFirst{1000};

    explicit ReportScheduler(Clock clock = realNow) : clock_(std::move(clock)) {}

    // The time the schedule runs on.
    TimePoint now() const { return clock_(); }

    // A command ran: the user has had the chance to act, so texts may be shown again.
    void userActed();

    // Whether a due tick's failure is to be shown now; if not, it is dropped or kept.
    // `reportOpen` tells whether a report is on screen: its closing starts the pause.
    bool showTickError(const std::string& text, TimePoint now, bool reportOpen);
    // A kept text whose turn has come, to be shown now.
    std::optional<std::string> takeKept(TimePoint now, bool reportOpen);

private:
    // Notes a report's closing; returns whether due ticks must wait.
    bool paused(TimePoint now, bool reportOpen);
    std::string markShown(std::string text);

    Clock clock_;
    std::set<std::string> shown_;
    std::set<std::string> kept_;
    bool reportOpen_ = false;
    TimePoint quietUntil_{};
};

}  // namespace flimbrel
