#include "ui/window/shortcut_filter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace flimbrel {

ShortcutFilter::ShortcutFilter(QWidget* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

void ShortcutFilter::add(QKeyCombination keys, QAction* action) { bindings_.push_back({keys, action}); }

QAction* ShortcutFilter::match(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_)
        return nullptr;
    // In a menu, and on the menu bar walked by keyboard, keys belong to the menu.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        qobject_cast<QMenuBar*>(widget))
        return nullptr;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad and the Windows key play no part in a menu shortcut.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(key->key()));
    for (const Binding& binding : bindings_)
        if (binding.keys == pressed)
            return binding.action;
    return nullptr;
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    QAction* action = match(watched, event);
    if (!action)
        return false;
    event->accept();
    // Accepting the override keeps Qt's own shortcuts out of it; the press itself then
    // comes here and goes no further.
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}

}  // namespace flimbrel
