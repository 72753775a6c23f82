#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>

// Runs `steps` on the first modal window of type Window once it is up, then closes it if the
// steps left it open, so a failed step can never leave exec() waiting for a user.
template <typename Window>
void whenModalOpens(std::function<void(Window&)> steps)
{
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, steps] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window && !deadline.hasExpired()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (!window) {
            return;
        }
        // Closes the window however the steps end, a failed check's early return included.
        const auto closeWindow = qScopeGuard([window] {
            if (window->isVisible()) {
                window->reject();
            }
        });
        // Focus follows clicks only in the active window, as on a real desktop.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        steps(*window);
    });
    poll->start(10);
}
