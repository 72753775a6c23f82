#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bmp/decoder.h"
#include "engine/threads/newest_work.h"

namespace flimbrel {

// What the preview pane shows of a file.
struct PreviewPicture {
    enum class Kind : std::uint8_t {
        None,     // nothing to show: not a readable picture, or not a file
        Invalid,  // decoded, but too large for an image Qt can hold
        Picture,
    };
    Kind kind = Kind::None;
    QSize frameSize;  // the frame's own size, whatever the picture was shrunk to
    QImage picture;
};

// Reads a picture file for the preview: bmp::readFrameFile, or a stand-in in tests.
using PictureFileReader = std::function<bmp::Frame(const std::string& path)>;

// The preview of a decoded frame. A picture larger than `largest` is shrunk to fit it here,
// so that the window's thread never scales a huge frame.
PreviewPicture previewOf(bmp::Frame frame, QSize largest);

// Reads and decodes the file at `path` for the preview: only a regular file is read (a FIFO or
// a device would block or be consumed), and a file that fails to read or decode shows nothing.
// Blocks for as long as the storage takes: call it on a thread of its own.
PreviewPicture readPreview(const QByteArray& path, QSize largest, const PictureFileReader& read);

// Shows a picture shrunk to fit (never enlarged), centred, or a caption when there is none.
class PictureView : public QFrame {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void clear();
    // For a picture that was read but cannot be painted.
    void showInvalid();

    // "(None)" when empty, "Invalid image" when the picture could not be painted, else "".
    QString caption() const { return caption_; }
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QImage scaled_;  // the picture at the size last painted, so repaints do not rescale
    QString caption_;
};

// The picture at its own size in a resizable tool window captioned "Preview"; Esc closes it.
class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    PreviewWindow(const QImage& picture, QWidget* parent);
};

// Reads pictures for the preview pane off the window's thread (on a lane of its own), so that a slow or stuck
// file never holds the dialog. Only the newest request counts: a result for a file that is no longer asked
// for is dropped.
//
// One read runs at a time, so a user running down a list of huge frames does not have each
// decoded at once; a read that takes longer than half a second is left to finish on its own
// and the next one starts beside it.
class PreviewLoader : public QObject {
    Q_OBJECT

public:
    // `loaded` is called on this object's thread with the newest request's preview.
    PreviewLoader(PictureFileReader read, std::function<void(PreviewPicture)> loaded,
                  QObject* parent = nullptr);

    // Asks for the preview of the file at `path`, shrunk to fit `largest`. Asking again for
    // the file asked for last changes nothing, and returns false.
    bool load(const QByteArray& path, QSize largest);
    // Forgets the newest request: nothing is shown until the next one.
    void cancel();
    void setReader(PictureFileReader read) { read_ = std::move(read); }

private:
    struct Request {
        QByteArray path;
        QSize largest;
        quint64 id = 0;
    };
    void startPending();
    void finished(quint64 id, std::optional<PreviewPicture> preview);

    PictureFileReader read_;
    std::function<void(PreviewPicture)> loaded_;
    QByteArray newestPath_;
    quint64 newest_ = 0;
    std::optional<Request> pending_;
    std::optional<quint64> reading_;  // the read that holds back the next one
    quint64 started_ = 0;             // the newest read started, the only one handed back
    QTimer patience_;
    // A read left to finish on its own hands back nothing once a newer one has started.
    NewestWork<PreviewPicture> work_;
};

// The pane at the right of the open dialog: a label with the picture's size, the picture
// shrunk to fit, and a button that opens it in a window of its own. A file that cannot be
// shown leaves the pane empty; nothing is reported.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows what was read of a file (read on another thread: see PreviewLoader).
    void showPreview(const PreviewPicture& preview);

    QString labelText() const { return label_->text(); }
    QString pictureCaption() const { return picture_->caption(); }
    bool previewEnabled() const { return previewButton_->isEnabled(); }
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
