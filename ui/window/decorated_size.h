#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

namespace flimbrel {

// Holds a top-level window's outer frame at a given size where a window manager frames it:
// each time the platform reports new frame margins, the client area gives them up. Without a
// window manager the margins are zero and the client area is the whole window. Sizes the
// user chooses later are left alone, and so are maximised and full-screen windows.
class DecoratedSize : public QObject {
    Q_OBJECT

public:
    DecoratedSize(QWidget* window, QSize outerSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToMargins();

    QWidget* window_;
    QSize outerSize_;
    QMargins fittedMargins_;
};

}  // namespace flimbrel
