#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace flimbrel {

// The screen that holds the active window, else the parent's, else the primary screen.
QScreen* screenOfActiveWindow(const QWidget* parent);

// Where a window of this outer size goes: centred horizontally in the free area of the
// screen, its top a third of the way down the height left over.
QPoint thirdOfTheWayDown(QSize windowSize, QRect freeArea);

// Centred both ways in the free area.
QPoint centred(QSize windowSize, QRect freeArea);

}  // namespace flimbrel
