#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bmp/frame_file.h"
#include "core/clock.h"
#include "engine/threads/lane.h"

namespace flimbrel {

// A frame file opened and its headers read, or why that failed. Neither: the frame was
// skipped, because a newer due frame of the same file took the file's one read.
struct OpenedFrame {
    std::string path;
    std::optional<bmp::FrameFile> file;
    std::exception_ptr failure;
};

// A frame's rows read and converted, or why that failed.
struct DecodedFrame {
    bmp::Frame frame;
    std::exception_ptr failure;
};

// Reads frame files off the owner's thread, on two lanes that never make the caller wait: one
// opens files and reads their headers, in the order asked; the other reads and converts the
// rows of the frame about to be shown. Results are kept until taken or dropped.
//
// A file is never worked on twice at once: no open while an open, a conversion or a close of
// it is under way. Storage that stopped answering then holds one thread per file, however often
// the file falls due, and never a second request the kernel might refuse to let go of. A frame
// asked for while its file is busy waits for that work to end, sharing one read with any other
// frame of the file asked for meanwhile (the newest gets the file, the older ones are skipped).
//
// Files that have answered before are opened on a lane of their own, so a crowd of files that
// never answer cannot keep them waiting; a file not yet known to answer is tried on another
// lane, whose reads are taken as stuck sooner, so the frames due now get a thread while the
// files that hang keep theirs.
//
// Storage that is slow is told apart from storage that does not answer by the answers it
// gives: work on a file whose storage has given none for kUnansweredAfter is taken not to
// answer, and the next frame of the file asked for fails at once with "File PATH does not
// answer", once for each such piece of work; the ones after it are skipped while it lasts.
//
// Threads: every function here is called on the owner's thread. `resultReady` is called on a
// reader thread with the reader's lock held, so it must only pass the news on and never call
// back into the reader. Files are opened and closed only on the lanes.
class FrameReader {
public:
    using Ticket = std::uint64_t;

    static constexpr std::chrono::milliseconds kUnansweredAfter{5000};

    explicit FrameReader(std::function<void()> resultReady, const Clock& clock = realNow);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Opens the file and reads its headers, after the work under way on the same file. Throws ThreadRefused
    // when no thread can be had for it.
    Ticket open(const std::string& path);
    // The outcome of open(ticket) once there is one; taken only once.
    std::optional<OpenedFrame> takeOpened(Ticket ticket);
    bool hasOpened(Ticket ticket) const;
    // Not wanted after all: never opened, or closed on the lane.
    void drop(Ticket ticket);
    // Closes the file of `path` on the opening lane.
    void dispose(bmp::FrameFile file, const std::string& path);
    // A fresh thread takes a lane's queue on if the work under way has been slow.
    void serveIfStalled() noexcept;

    // Reads and converts the rows; a decode asked for earlier and not yet done is stopped.
    Ticket decode(bmp::FrameFile file, const std::string& path);
    std::optional<DecodedFrame> takeDecoded(Ticket ticket);
    void dropDecodes();

    // Conversions started so far.
    std::int64_t decodesStarted() const;
    // Threads of the lanes not yet ended.
    int threads() const;

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> mailbox_;
    Lane opening_;  // files known to answer
    Lane trying_;   // files not yet known to answer
    Lane decoding_;
};

}  // namespace flimbrel
