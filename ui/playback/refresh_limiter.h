#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace flimbrel {

// Runs an action for a widget at most once per refresh of the screen it is on: repainting it,
// or preparing the next picture for it. A screen shows no more than its refresh rate, and each
// repaint of a big picture costs a copy into the backing store and a trip to the window
// system; the action works on whatever is newest when it runs, so requests between two
// refreshes fold into one. Where the platform tells no refresh rate, requests are folded into
// one per pass of the event loop.
class RefreshLimiter : public QObject {
public:
    // Repaints the widget.
    explicit RefreshLimiter(QWidget* widget);
    RefreshLimiter(QWidget* widget, std::function<void()> action);

    void request();

private:
    void run();
    std::chrono::nanoseconds refreshInterval() const;

    QWidget* widget_;
    std::function<void()> action_;
    QTimer nextRefresh_;
    QElapsedTimer sinceRun_;
};

}  // namespace flimbrel
