#pragma once

#include <QString>
#include <QWidget>

#include "ui/dialogs/preview_picture.h"

class QLabel;
class QToolButton;

namespace flimbrel {

class PictureView;

// The pane at the right of the open dialog: a label with the picture's size, the picture
// shrunk to fit, and a button that opens it in a window of its own. A file that cannot be
// shown leaves the pane empty; nothing is reported.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows what was read of a file (read on another thread: see PreviewLoader).
    void showPreview(const PreviewPicture& preview);

    QString labelText() const;
    QString pictureCaption() const;
    bool previewEnabled() const;
    QToolButton* previewButton() const { return previewButton_; }

public slots:
    void clear();
    void openPreviewWindow();

private:
    QLabel* label_;
    QToolButton* previewButton_;
    PictureView* picture_;
};

}  // namespace flimbrel
