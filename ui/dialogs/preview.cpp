#include "ui/dialogs/preview.h"

#include <sys/stat.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "ui/dialogs/post_to_owner.h"
#include "ui/frames/frame_image.h"
#include "ui/frames/picture_accessibility.h"
#include "ui/texts.h"

namespace flimbrel {

PreviewPicture previewOf(bmp::Frame frame, QSize largest)
{
    PreviewPicture preview;
    if (frame.width <= 0 || frame.height <= 0) {
        return preview;  // an empty file decodes to a 0 x 0 frame: nothing to look at
    }
    preview.frameSize = QSize(frame.width, frame.height);
    std::optional<QImage> image = toImage(std::move(frame));
    if (!image) {
        preview.kind = PreviewPicture::Kind::Invalid;
        return preview;
    }
    if (image->width() > largest.width() || image->height() > largest.height()) {
        *image = image->scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image->isNull()) {
            preview.kind = PreviewPicture::Kind::Invalid;  // no memory to shrink it in
            return preview;
        }
    }
    preview.kind = PreviewPicture::Kind::Picture;
    preview.picture = std::move(*image);
    return preview;
}

PreviewPicture readPreview(const QByteArray& path, QSize largest, const PictureFileReader& read)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    try {
        return previewOf(read(path.toStdString()), largest);
    } catch (const std::exception&) {
        // A preview is only a courtesy: a file we cannot read simply shows no picture.
        return {};
    }
}

PictureView::PictureView(QWidget* parent) : QFrame(parent), caption_(texts::kNoPicture)
{
    announceAsPictures(staticMetaObject);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void PictureView::setPicture(const QImage& picture)
{
    picture_ = picture;
    scaled_ = QImage();
    caption_ = picture.isNull() ? texts::kNoPicture : "";
    update();
}

void PictureView::clear() { setPicture(QImage()); }

void PictureView::showInvalid()
{
    setPicture(QImage());
    caption_ = texts::kInvalidImage;
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (!picture_.isNull()) {
        QSize target = picture_.size();
        if (target.width() > area.width() || target.height() > area.height()) {
            target.scale(area.size(), Qt::KeepAspectRatio);
        }
        if (target.isEmpty()) {
            return;  // squeezed to nothing: there is no room to paint in
        }
        if (scaled_.size() != target) {
            scaled_ = target == picture_.size()
                          ? picture_
                          : picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!scaled_.isNull()) {
            painter.drawImage(area.topLeft() + QPoint((area.width() - target.width()) / 2,
                                                      (area.height() - target.height()) / 2),
                              scaled_);
            return;
        }
        // Scaling a huge picture can fail for want of memory: say so instead of drawing nothing.
        picture_ = QImage();
        caption_ = texts::kInvalidImage;
    }
    painter.drawText(area, Qt::AlignCenter, caption_);
}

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

PreviewLoader::PreviewLoader(PictureFileReader read, std::function<void(PreviewPicture)> loaded,
                             QObject* parent)
    : QObject(parent),
      read_(std::move(read)),
      loaded_(std::move(loaded)),
      work_(Lane::Settings{"flimbrel-preview", std::chrono::milliseconds(0)}, postTo(this),
            [this](NewestWork<PreviewPicture>::Request /*request*/, std::optional<PreviewPicture> preview) {
                finished(started_, std::move(preview));
            })
{
    patience_.setSingleShot(true);
    // How long a read holds back the next one before it is left to finish on its own.
    patience_.setInterval(500);
    connect(&patience_, &QTimer::timeout, this, [this] {
        reading_.reset();
        startPending();
    });
}

bool PreviewLoader::load(const QByteArray& path, QSize largest)
{
    if (path == newestPath_ && newest_ != 0) {
        return false;
    }
    newestPath_ = path;
    pending_ = Request{path, largest, ++newest_};
    if (!reading_) {
        startPending();
    }
    return true;
}

void PreviewLoader::cancel()
{
    newestPath_.clear();
    ++newest_;
    pending_.reset();
}

void PreviewLoader::startPending()
{
    if (!pending_) {
        return;
    }
    const Request request = std::move(*pending_);
    pending_.reset();
    reading_ = request.id;
    patience_.start();
    started_ = request.id;
    work_.start([read = read_, request](const CancelFlag& /*cancel*/) {
        return readPreview(request.path, request.largest, read);
    });
}

void PreviewLoader::finished(quint64 id, std::optional<PreviewPicture> preview)
{
    if (reading_ == id) {
        reading_.reset();
        patience_.stop();
    }
    if (id == newest_) {
        loaded_(preview ? std::move(*preview) : PreviewPicture{});
    }
    if (!reading_) {
        startPending();
    }
}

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
    label_->setText(
        QString(texts::kPictureSize).arg(preview.frameSize.width()).arg(preview.frameSize.height()));
}

void PreviewPane::clear()
{
    label_->setText(texts::kPictureLabel);
    previewButton_->setEnabled(false);
    picture_->clear();
}

void PreviewPane::openPreviewWindow()
{
    if (!picture_->hasPicture()) {
        return;
    }
    PreviewWindow window(picture_->picture(), this);
    window.exec();
}

}  // namespace flimbrel
