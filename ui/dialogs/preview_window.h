#pragma once

#include <QDialog>
#include <QImage>

namespace flimbrel {

// The picture at its own size in a resizable tool window captioned "Preview"; Esc closes it.
class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    PreviewWindow(const QImage& picture, QWidget* parent);
};

}  // namespace flimbrel
