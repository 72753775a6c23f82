#pragma once

#include <QKeyCombination>
#include <QObject>
#include <vector>

class QAction;
class QWidget;

namespace flimbrel {

// The window's menu shortcuts, matched before the focused control sees the key: exactly on
// the key and on Shift, Ctrl and Alt, and not at all while a modal box or a menu is open or
// the menu bar has the keyboard.
class ShortcutFilter : public QObject {
    Q_OBJECT

public:
    explicit ShortcutFilter(QWidget* window);

    void add(QKeyCombination keys, QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* match(QObject* watched, QEvent* event) const;

    struct Binding {
        QKeyCombination keys;
        QAction* action;
    };

    QWidget* window_;
    std::vector<Binding> bindings_;
};

}  // namespace flimbrel
