#include "ui/window/menu_item_accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStyle>

namespace flimbrel {

namespace {

// A drop-down menu's item whose caption carries its shortcut after a tab.
class TabbedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabbedMenuItem(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    bool isValid() const override { return menu_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QString text(QAccessible::Text kind) const override
    {
        if (!action_)
            return {};
        switch (kind) {
            case QAccessible::Name:
                return action_->text().section(QLatin1Char('\t'), 0, 0);
            case QAccessible::Accelerator:
                return shortcut();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        return menu_->actionGeometry(action_).translated(menu_->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QMenu* menu = menu_.data();
        const QAction* action = action_.data();
        if (!menu || !action)
            return state;
        state.invisible = !menu->isVisible() || !action->isVisible();
        state.focused = menu->activeAction() == action;
        state.hotTracked = menu->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        state.disabled = !action->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Run after the call returns, as a button's press is: a command may open a modal dialog,
    // and the screen reader that pressed the item would wait for its answer until it closed.
    void doAction(const QString& name) override
    {
        if (name == pressAction() && action_ && action_->isEnabled())
            QMetaObject::invokeMethod(action_.data(), &QAction::trigger, Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() ? QStringList{shortcut()} : QStringList{};
    }

private:
    // Shown in the desktop's words; told in Qt's portable ones, as Qt tells its own shortcuts.
    QString shortcut() const
    {
        const QString shown = action_->text().section(QLatin1Char('\t'), 1);
        return QKeySequence::fromString(shown, QKeySequence::NativeText).toString(QKeySequence::PortableText);
    }

    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

QAccessibleInterface* tabbedMenuItem(const QString& className, QObject* object)
{
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = static_cast<QAction*>(object);
    if (!action->text().contains(QLatin1Char('\t')))
        return nullptr;
    for (QObject* holder : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return new TabbedMenuItem(menu, action);
    return nullptr;
}

}  // namespace

void announceMenuShortcutsAsKeyBindings()
{
    static const bool installed = [] {
        QAccessible::installFactory(&tabbedMenuItem);
        return true;
    }();
    (void)installed;
}

}  // namespace flimbrel
