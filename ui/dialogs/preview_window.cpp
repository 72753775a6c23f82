#include "ui/dialogs/preview_window.h"

#include <QScreen>
#include <QVBoxLayout>

#include "ui/dialogs/picture_view.h"
#include "ui/texts.h"

namespace flimbrel {

PreviewWindow::PreviewWindow(const QImage& picture, QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName("previewWindow");
    setWindowTitle(texts::kPreview);
    setSizeGripEnabled(true);

    auto* view = new PictureView(this);
    view->setObjectName("previewPicture");
    view->setFrameStyle(QFrame::NoFrame);
    view->setPicture(picture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // Open at the picture's size, but never larger than most of the screen; the view shrinks it
    // to fit. A small picture still gets a window wide enough for a window manager to show the
    // caption beside its buttons.
    const int line = fontMetrics().lineSpacing();
    const QSize smallest(fontMetrics().horizontalAdvance(windowTitle()) + 12 * line, 8 * line);
    QSize size = picture.size().expandedTo(smallest);
    if (const QScreen* screen = parent ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableGeometry().size() * 3 / 4);
    }
    resize(size);
}

}  // namespace flimbrel
