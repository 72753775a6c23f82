#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/clock.h"
#include "engine/engine_shell.h"
#include "engine/frame_reader.h"
#include "engine/owner_thread.h"
#include "engine/refresh_slots.h"
#include "engine/threads/hand_back.h"

namespace flimbrel {

// Shows the due frames without the owner's thread ever touching a file. Each due tick's file
// is opened and its headers read on a reader thread from its due tick on, never before, so a
// frame is read as the disk has it when its turn comes. The outcomes are taken in the order
// the frames fell due: a failure is reported, with its path; a good frame is checked (its
// size, its memory) and waits for the screen. A frame still being opened when a newer one is
// ready is skipped: on storage slower than the beat the screen shows the newest frame read, at
// the storage's pace, and a file whose storage stopped answering holds up only itself
// (FrameReader tells it). A waiting frame's rows are read and converted in the screen's next
// free slot (RefreshSlots), always the newest frame waiting: at or below the refresh rate that
// is every frame, above it one a refresh. A conversion that has outlasted the reader's
// patience gives way to a newer frame of another file, so rows that never come hold up only
// their own file. The converted picture goes to the shell at once, with its size.
//
// Every function runs on the owner's thread (checked, as the state here has no lock); the
// reader's results are taken there through the shell.
class FramePipeline {
public:
    // Due frames waiting for their files to open, at most. With storage slower than the beat,
    // the ones behind the oldest are let go: the oldest is the one being opened, and newer
    // ones would replace the rest on screen anyway, so the screen follows at the storage's pace.
    static constexpr std::size_t kMostAwaited = 8;
    // Pictures this big are converted into the memory of the one on screen, which is let go
    // first, rather than beside it: two of them would take more memory than a machine spares.
    static constexpr std::uint64_t kHugeFrameBytes = std::uint64_t{256} << 20;

    explicit FramePipeline(EngineShell& shell, Clock clock = realNow);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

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

    // The time the shell was asked to wake the pipeline has come.
    void wake();
    // The window was shown, hidden, minimised or restored: a frame waiting may now be seen.
    void pictureSeenChanged();

    // Every due frame's file has been opened, or has failed to.
    bool allOpened() const { return awaited_.empty(); }
    // Nothing awaited, waiting to be converted or being converted.
    bool settled() const;
    // Conversions started so far.
    std::int64_t conversions() const { return reader_.decodesStarted(); }
    // Reader threads not yet ended.
    int readerThreads() const { return reader_.threads(); }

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
    // Asks for the next refresh slot to convert the newest frame waiting.
    void requestSlot();
    // Starts converting the newest frame waiting; whether it did.
    bool convertNewest();
    void showConverted(DecodedFrame decoded);
    void clearPicture();
    void dropAwaited();
    void dropPending();
    void dropConversion();
    void report(std::exception_ptr failure, const std::string& path) noexcept;
    // Asks the shell to wake the pipeline at the earliest time something here is due.
    void scheduleWake();
    // While files are being opened or converted, the lanes are checked for stalls now and then.
    void watchStalls();

    OwnerThread ownerThread_;
    EngineShell& shell_;
    Clock clock_;
    // However many results come in while the owner is busy, it takes them in one look.
    HandBack handBack_;
    FrameReader reader_;
    RefreshSlots slots_;
    std::deque<Awaited> awaited_;            // in the order they fell due
    std::optional<bmp::FrameFile> pending_;  // opened, memory reserved, not yet converted
    std::string pendingPath_;
    std::optional<FrameReader::Ticket> converting_;
    std::string convertingPath_;
    TimePoint convertingSince_{};
    std::optional<TimePoint> slotAt_;        // a conversion slot asked for
    std::optional<TimePoint> stallCheckAt_;  // the next look at stalled lanes
    std::optional<TimePoint> wakeAsked_;
    bool clearWanted_ = false;
    bool failedSinceShown_ = false;
};

}  // namespace flimbrel
