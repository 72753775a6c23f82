#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace flimbrel {

// Repaints a widget at most once per screen refresh. A screen shows no more than its refresh
// rate, and each repaint of a big picture costs a copy into the backing store and a trip to the
// window system; the paint draws whatever the widget holds then, so requests between two
// refreshes fold into one repaint of the newest state. Where the platform tells no refresh
// rate, the event loop's own folding of updates (one repaint a pass) is all there is.
class RefreshLimiter : public QObject {
public:
    explicit RefreshLimiter(QWidget* widget);

    // In place of the widget's update().
    void request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::chrono::nanoseconds refreshInterval() const;

    QWidget* widget_;
    QTimer nextRefresh_;
    QElapsedTimer sincePaint_;
};

}  // namespace flimbrel
