#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace flimbrel::bench {

// Runs the event loop until `done` or `limitMs`; returns the milliseconds it took.
template <class Done>
double waitFor(Done done, int limitMs = 30'000)
{
    QElapsedTimer took;
    took.start();
    while (!done() && took.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return static_cast<double>(took.nsecsElapsed()) / 1e6;
}

// A key pressed and let go, through the event queue, as a person's key comes.
inline void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

}  // namespace flimbrel::bench
