#include "ui/dialogs/dialog_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

}  // namespace flimbrel
