#include "ui/window/decorated_size.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "ui/window/window_manager_name.h"

namespace flimbrel {

QMargins visibleFrameMargins(QMargins told, const QString& windowManager)
{
    return windowManager == QLatin1String("Weston WM") ? QMargins() : told;
}

DecoratedSize::DecoratedSize(QWidget* window, QSize outerSize)
    : QObject(window), window_(window), outerSize_(outerSize)
{
    window->installEventFilter(this);
}

bool DecoratedSize::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager's frame shows up as a move (reparenting) soon after the window is shown.
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
        fitToMargins();
    return QObject::eventFilter(watched, event);
}

void DecoratedSize::fitToMargins()
{
    const QWindow* handle = window_->windowHandle();
    if (!handle || window_->windowState() != Qt::WindowNoState)
        return;
    const QMargins margins = handle->frameMargins();
    if (margins == fittedMargins_)
        return;
    fittedMargins_ = margins;
    window_->resize(
        outerSize_.shrunkBy(margins.isNull() ? margins : visibleFrameMargins(margins, windowManagerName())));
}

}  // namespace flimbrel
