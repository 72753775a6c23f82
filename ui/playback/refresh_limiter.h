#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "engine/refresh_slots.h"

class QWidget;

namespace flimbrel {

// The refresh interval of the screen `widget` is on; zero when the platform tells no rate.
std::chrono::nanoseconds refreshOf(const QWidget* widget);

// Runs an action for a widget at most once per refresh of the screen it is on, in the slots
// RefreshSlots gives: the one pacing decision between a due frame and the screen. The action
// works on whatever is newest when it runs, so requests within one slot fold into one; it
// tells whether it sent a picture on its way, and only then is the slot used. Where the
// platform tells no refresh rate, requests fold into one per pass of the event loop.
class RefreshLimiter : public QObject {
public:
    RefreshLimiter(QWidget* widget, std::function<bool()> action);

    void request();

private:
    void run();

    QWidget* widget_;
    std::function<bool()> action_;
    RefreshSlots slots_;
    QTimer nextSlot_;
};

}  // namespace flimbrel
