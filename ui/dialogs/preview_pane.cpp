#include "ui/dialogs/preview_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "ui/dialogs/picture_view.h"
#include "ui/dialogs/preview_window.h"
#include "ui/frames/frame_image.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

}  // namespace

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(texts::kPictureLabel, this)),
      previewButton_(new QToolButton(this)),
      picture_(new PictureView(this))
{
    setObjectName("previewPane");
    label_->setObjectName("pictureLabel");
    previewButton_->setObjectName("previewButton");
    previewButton_->setToolTip(texts::kPreview);
    previewButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    previewButton_->setEnabled(false);
    picture_->setObjectName("picturePanel");
    picture_->setMinimumSize(160, 160);
    setFixedWidth(200);

    auto* header = new QHBoxLayout;
    header->addWidget(label_, 1);
    header->addWidget(previewButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(picture_, 1);

    connect(previewButton_, &QToolButton::clicked, this, &PreviewPane::openPreviewWindow);
}

void PreviewPane::showFrame(bmp::Frame frame)
{
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0) {
        clear();  // an empty file decodes to a 0 x 0 frame: nothing to look at
        return;
    }
    const std::optional<QImage> image = toImage(std::move(frame));
    if (!image) {
        clear();
        picture_->showInvalid();
        return;
    }
    picture_->setPicture(*image);
    previewButton_->setEnabled(true);
    label_->setText(QString(texts::kPictureSize).arg(width).arg(height));
}

void PreviewPane::clear()
{
    label_->setText(texts::kPictureLabel);
    previewButton_->setEnabled(false);
    picture_->clear();
}

QString PreviewPane::labelText() const { return label_->text(); }

QString PreviewPane::pictureCaption() const { return picture_->caption(); }

bool PreviewPane::previewEnabled() const { return previewButton_->isEnabled(); }

void PreviewPane::openPreviewWindow()
{
    if (!picture_->hasPicture()) {
        return;
    }
    PreviewWindow window(picture_->picture(), this);
    window.exec();
}

}  // namespace flimbrel
