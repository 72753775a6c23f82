#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <functional>
#include <optional>

#include "ui/dialogs/background_jobs.h"
#include "ui/dialogs/preview_picture.h"

namespace flimbrel {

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
    QTimer patience_;
    BackgroundJobs jobs_{this};
};

}  // namespace flimbrel
