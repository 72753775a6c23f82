#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bmp/frame_file.h"
#include "ui/frames/reading_lane.h"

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

// Reads frame files off the window's thread, on two lanes that never make the caller wait:
// one opens files and reads their headers, in the order asked; the other reads and converts
// the rows of the frame about to be painted. Results are kept until taken or dropped.
//
// A file is never read twice at once: storage that stopped answering then holds one thread
// per file, however often the file falls due. A frame asked for while its file's read is
// under way shares that read (the newest frame waiting gets the file, the older ones are
// skipped). Once work on a file has been under way for kUnansweredAfterMs, the file is taken
// not to answer: the next frame asked for fails at once with "Cannot open file PATH", once
// for each such read, and the ones after it share the read, or are skipped.
//
// Threads: every function here is called on the window's thread. `resultReady` is called on a
// reader thread with the reader's lock held, so it must only pass the news on (post an
// event) and never call back into the reader. Files are opened and closed only on the lanes:
// closing a file on a stalled network share can block as long as reading it.
class FrameReader {
public:
    using Ticket = std::uint64_t;

    // Longer than a read of storage that merely crawls (3 s a read is still played, unreported).
    static constexpr int kUnansweredAfterMs = 5000;

    explicit FrameReader(std::function<void()> resultReady);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Opens the file and reads its headers, after the files asked for before it.
    Ticket open(const std::string& path);
    // The outcome of open(ticket) once there is one; taken only once.
    std::optional<OpenedFrame> takeOpened(Ticket ticket);
    bool hasOpened(Ticket ticket) const;
    // Not wanted after all: never opened, or closed on the lane.
    void drop(Ticket ticket);
    // Closes the file of `path` on the opening lane.
    void dispose(bmp::FrameFile file, const std::string& path);
    // A fresh thread takes the opening lane's queue on if the read under way has been slow.
    void serveIfStalled();

    // Reads and converts the rows; a decode asked for earlier and not yet done is stopped.
    Ticket decode(bmp::FrameFile file, const std::string& path);
    std::optional<DecodedFrame> takeDecoded(Ticket ticket);
    void dropDecodes();

    // Conversions started so far.
    std::int64_t decodesStarted() const;
    // Threads of both lanes not yet ended.
    int threads() const;

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> mailbox_;
    ReadingLane opening_;
    ReadingLane decoding_;
};

}  // namespace flimbrel
