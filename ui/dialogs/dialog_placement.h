#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>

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

// Places a dialog by its outer frame, title bar and borders included, where `place` puts a
// window of that size. The dialog calls place() once it is shown at its size; a window manager
// frames a window only after that, so it is placed again each time the platform reports new
// frame margins. A move by the user later is left alone.
class FramePlacement : public QObject {
    Q_OBJECT

public:
    using Place = std::function<QPoint(QSize outerSize)>;

    FramePlacement(QWidget* window, Place place);

    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeIfFramedAnew();

    QWidget* window_;
    Place place_;
    QMargins placedMargins_;
    QObject* watchedHandle_ = nullptr;  // the platform window, which alone hears of exposes
    QTimer framing_;                    // looks for the frame a while after showing
    int looksLeft_ = 0;
};

}  // namespace flimbrel
