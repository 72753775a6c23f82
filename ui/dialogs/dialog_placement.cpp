#include "ui/dialogs/dialog_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace flimbrel {

QScreen* screenOfActiveWindow(const QWidget* parent)
{
    if (const QWidget* active = QApplication::activeWindow()) {
        return active->screen();
    }
    if (parent) {
        return parent->screen();
    }
    return QGuiApplication::primaryScreen();
}

QPoint thirdOfTheWayDown(QSize windowSize, QRect freeArea)
{
    return {freeArea.left() + (freeArea.width() - windowSize.width()) / 2,
            freeArea.top() + (freeArea.height() - windowSize.height()) / 3};
}

QPoint centred(QSize windowSize, QRect freeArea)
{
    return {freeArea.left() + (freeArea.width() - windowSize.width()) / 2,
            freeArea.top() + (freeArea.height() - windowSize.height()) / 2};
}

FramePlacement::FramePlacement(QWidget* window, Place place)
    : QObject(window), window_(window), place_(std::move(place))
{
    window->installEventFilter(this);
    // No event need tell of the frame's coming (the manager may not move the inner part, and
    // may frame it after the first expose): after showing, look for it for ten seconds, as a
    // busy machine can keep the window manager that long.
    framing_.setInterval(20);
    connect(&framing_, &QTimer::timeout, this, [this] {
        placeIfFramedAnew();
        if (--looksLeft_ <= 0 || !placedMargins_.isNull()) {
            framing_.stop();
        }
    });
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager frames a window before it first shows it on screen (an expose), and
    // need not move the window's inner part when it does, so no move may come.
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) {
        placeIfFramedAnew();
    }
    return QObject::eventFilter(watched, event);
}

void FramePlacement::place()
{
    QWindow* handle = window_->windowHandle();
    if (handle != nullptr && handle != watchedHandle_) {
        watchedHandle_ = handle;
        handle->installEventFilter(this);
    }
    placedMargins_ = handle != nullptr ? handle->frameMargins() : QMargins();
    const QPoint frame = place_(window_->size().grownBy(placedMargins_));
    if (handle == nullptr) {
        window_->move(frame);
        return;
    }
    // The inner part, placed by the platform window's own margins: QWidget::move would go by
    // margins it may not have heard of yet.
    handle->setPosition(frame + QPoint(placedMargins_.left(), placedMargins_.top()));
    if (placedMargins_.isNull() && !framing_.isActive()) {
        looksLeft_ = 500;
        framing_.start();
    }
}

void FramePlacement::placeIfFramedAnew()
{
    const QWindow* handle = window_->windowHandle();
    if (handle != nullptr && window_->isVisible() && handle->frameMargins() != placedMargins_) {
        place();
    }
}

}  // namespace flimbrel
