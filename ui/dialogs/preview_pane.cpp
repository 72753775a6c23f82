/*
 * Builds the pane's widgets and switches them between empty, invalid and picture states.
 * showPreview() goes through clear() first, so each state is set up from the empty one and the
 * label and button of the file before do not linger. The button is enabled only for a picture, and
 * its click opens the one the view holds.
 */
#include "ui/dialogs/preview_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/dialogs/picture_view.h"
#include "ui/dialogs/preview_window.h"
#include "ui/texts.h"

namespace flimbrel {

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
    previewButton_->setAccessibleName(texts::kPreview);
    previewButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    previewButton_->setEnabled(false);
    picture_->setObjectName("picturePanel");
    picture_->setAccessibleName(texts::kPictureLabel);
    picture_->setMinimumSize(160, 160);
    setFixedWidth(200);

    auto* header = new QHBoxLayout;
    // The stretch gives the label the spare width, which keeps the button at the end of the row.
    header->addWidget(label_, 1);
    header->addWidget(previewButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(picture_, 1);

    connect(previewButton_, &QToolButton::clicked, this, &PreviewPane::openPreviewWindow);
}

void PreviewPane::showPreview(const PreviewPicture& preview)
{
    clear();
    if (preview.kind == PreviewPicture::Kind::Invalid) {
        picture_->showInvalid();
        return;
    }
    if (preview.kind == PreviewPicture::Kind::None) {
        return;
    }
    picture_->setPicture(preview.picture);
    previewButton_->setEnabled(true);
    // Uses the frame's size, not the picture's: a 4000 x 3000 frame shrunk to 1000 x 750 is still
    // labelled with 4000 and 3000.
    label_->setText(
        QString(texts::kPictureSize).arg(preview.frameSize.width()).arg(preview.frameSize.height()));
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
    // The slot is public, so it can be called while the button is disabled and there is no
    // picture.
    if (!picture_->hasPicture()) {
        return;
    }
    PreviewWindow window(picture_->picture(), this);
    // exec() returns only once the window is closed, so the window can live on the stack.
    window.exec();
}

}  // namespace flimbrel
