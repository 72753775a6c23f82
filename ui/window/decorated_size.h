#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace flimbrel {

// Holds a top-level window's outer frame at a given size where a window manager frames it:
// each time the platform reports new frame margins, the client area gives up the visible part. Without a
// window manager the margins are zero and the client area is the whole window. Sizes the
// user chooses later are left alone, and so are maximised and full-screen windows.
// Of the frame margins the platform tells under the named window manager, those of a frame one
// can see. Weston's X11 manager counts the shadow it draws round the frame into them and tells
// nothing that would part the two: its frame is taken as one kept to itself, as where no
// margins are told at all.
QMargins visibleFrameMargins(QMargins told, const QString& windowManager);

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
