#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "ui/frames/frame_reader.h"
#include "ui/frames/owner_thread.h"
#include "ui/playback/refresh_limiter.h"

namespace flimbrel {

class FrameDisplay;

// Shows the due frames in Image1 without the window's thread ever touching a file. Each due
// tick's file is opened and its headers read on a reader thread from its due tick on, never
// before, so a frame is read as the disk has it when its turn comes. The outcomes are taken
// in the order the frames fell due: a failure is reported, with its path; a good frame is
// checked (its size, its memory) and waits for the screen. A frame still being opened when a
// newer one is ready is skipped: on storage slower than the beat the screen shows the newest
// frame read, at the storage's pace, and a file whose storage stopped answering holds up only
// itself (FrameReader reports it). A waiting frame's rows are read and converted in the
// screen's next free slot (RefreshLimiter), always the newest frame waiting: at or below the
// refresh rate that is every frame, above it one a refresh. The converted picture goes to
// Image1 at once, with its size.
//
// Every function runs on the window's thread, results included: the reader announces them
// from its threads, and they are taken here through the window's event queue (checked, as the
// state here has no lock).
class FrameLoader : public QObject {
    Q_OBJECT

public:
    // Due frames waiting for their files to open, at most. With storage slower than the beat,
    // the ones behind the oldest are let go: the oldest is the one being opened, and newer
    // ones would replace the rest on screen anyway, so the screen follows at the storage's pace.
    static constexpr std::size_t kMostAwaited = 8;
    // Pictures this big are converted into the memory of the one on screen, which is let go
    // first, rather than beside it: two of them would take more memory than a machine spares.
    static constexpr std::uint64_t kHugeFrameBytes = std::uint64_t{256} << 20;

    // `failure` reports a frame that cannot be shown, as a tick step's failure.
    FrameLoader(FrameDisplay& display, std::function<void(std::exception_ptr)> failure);
    ~FrameLoader() override;

    // The tick step's show-the-frame: opens the file from now on; the outcome comes later.
    void show(const std::string& path);
    // Playback stopped: the screen ends on the last frame due, or its failure is reported, so
    // a Stop pressed while storage crawls still tells what became of it; older frames still
    // being opened are dropped. When frames have failed since the last one shown, the user
    // has been told and stopped: nothing more comes.
    void stopped();
    // Clears the image at once; frames on their way are dropped.
    void clear();
    // Clears the image when the tick step ends, unless a frame shown in that same step
    // replaces it (the end of a pass: the cleared state is then seen only if that frame fails).
    void clearUnlessReplaced();
    void tickStepEnded();

    // Every due frame's file has been opened, or has failed to.
    bool allOpened() const { return awaited_.empty(); }
    // Nothing awaited, waiting to be converted or being converted.
    bool settled() const;
    // Conversions started so far.
    std::int64_t conversions() const { return reader_.decodesStarted(); }
    // Reader threads not yet ended.
    int readerThreads() const { return reader_.threads(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A due frame whose file is being opened.
    struct Awaited {
        FrameReader::Ticket ticket;
        bool clearsOnFailure;  // the last of a pass that ends playback
    };

    void takeResults();
    void takeOpened();
    // Skips the frames before the oldest one whose outcome is in; whether there was one.
    bool skipToReadyFrame();
    // Checks an opened frame and sets it to wait for the screen; returns why it cannot be shown.
    std::exception_ptr accept(bmp::FrameFile file, const std::string& path);
    // Starts converting the newest frame waiting; whether it did.
    bool convertNewest();
    void showConverted(DecodedFrame decoded);
    void clearPicture();
    void dropAwaited();
    void dropPending();
    void dropConversion();
    void report(std::exception_ptr failure, const std::string& path) noexcept;

    OwnerThread windowThread_;
    FrameDisplay& display_;
    std::function<void(std::exception_ptr)> failure_;
    FrameReader reader_;
    RefreshLimiter slots_;
    std::deque<Awaited> awaited_;            // in the order they fell due
    std::optional<bmp::FrameFile> pending_;  // opened, memory reserved, not yet converted
    std::string pendingPath_;
    std::optional<FrameReader::Ticket> converting_;
    std::string convertingPath_;
    QTimer stallCheck_;  // after Stop, while a frame is still being opened
    bool clearWanted_ = false;
    bool failedSinceShown_ = false;
};

}  // namespace flimbrel
