#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"

namespace flimbrel {

// A failure met while playing: the text the user reads, and the frame it came from ("" when
// it is not about one file, as for a list index out of bounds).
struct TickFailure {
    std::string text;
    std::string frame;

    bool operator<(const TickFailure& other) const
    {
        return text != other.text ? text < other.text : frame < other.frame;
    }
};

// What a report shows: the first failure, then the ones met while the user could not be
// told, in the order they failed.
struct GatheredFailures {
    TickFailure first;
    std::vector<TickFailure> more;
    std::size_t notListed = 0;  // met beyond kMostListed
};

// When a failure met while playing may be shown, so that a failing frame never takes the
// program from its user and a flood of them costs one OK, not hundreds. After a report closes,
// no other may open for kUserFirst: the user's key or click comes first while playback goes
// on. A failure (its text and frame) already shown since the user's last command is not shown
// again; new ones that come while a report is up, or during that pause, are gathered and shown
// together, in the order they failed, when the pause is over.
class ReportScheduler {
public:
    static constexpr std::chrono::milliseconds kUserFirst{1000};
    // Failures listed in one report; more are counted.
    static constexpr std::size_t kMostListed = 10'000;

    explicit ReportScheduler(Clock clock = realNow) : clock_(std::move(clock)) {}

    // The time the schedule runs on.
    TimePoint now() const { return clock_(); }

    // A command ran: the user has had the chance to act, so failures may be shown again.
    void userActed();

    // A tick step ended, with the failure it met or none: what is to be shown now, if
    // anything. A failure not yet shown is gathered; the gathered ones come out together once
    // no report is open and the pause is over. `reportOpen` tells whether a report is on
    // screen: its closing starts the pause.
    std::optional<GatheredFailures> afterTick(const TickFailure* failure, TimePoint now, bool reportOpen);

private:
    // Notes a report's closing; returns whether failures must wait.
    bool paused(TimePoint now, bool reportOpen);

    Clock clock_;
    std::set<TickFailure> shown_;
    std::set<TickFailure> gatheredSet_;
    std::vector<TickFailure> gathered_;  // in the order they failed
    std::size_t notListed_ = 0;
    bool reportOpen_ = false;
    TimePoint quietUntil_{};
};

}  // namespace flimbrel
