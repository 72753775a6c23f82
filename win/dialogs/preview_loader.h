#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/threads/lane.h"
#include "win/dialogs/preview_picture.h"

namespace flimbrel::win {

// Reads pictures for the preview pane on a lane of the engine's thread system, so that a slow,
// huge or hung file never holds the dialog. Only the newest request counts: when its picture
// is ready, `ready` is posted to the window given (wParam: the request), which then calls
// take(). A file whose earlier read has not returned is not read again: the new request waits
// for that read. Runs on the window's thread, but for the lane's jobs.
class PreviewLoader {
public:
    PreviewLoader(HWND window, UINT ready);
    ~PreviewLoader();
    PreviewLoader(const PreviewLoader&) = delete;
    PreviewLoader& operator=(const PreviewLoader&) = delete;

    // Asks for the file at `utf8Path` shrunk to fit the size given. Asking again for the file
    // asked for last changes nothing, and returns false.
    bool load(const std::string& utf8Path, int largestWidth, int largestHeight);
    // Forgets the newest request: nothing more is posted for it.
    void cancel();
    // The newest request's picture once it is posted; nullopt for an older one.
    std::optional<PreviewPicture> take(WPARAM request);

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> mailbox_;
    struct Queued {
        Lane::JobId job;
        std::string path;
    };
    std::string newestPath_;
    std::optional<Queued> queued_;  // the last read posted, which may not have started yet
    Lane lane_;
};

}  // namespace flimbrel::win
