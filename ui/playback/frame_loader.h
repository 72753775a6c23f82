#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/frames/frame_reader.h"
#include "ui/playback/refresh_limiter.h"

namespace flimbrel {

class FrameDisplay;

// Shows frames in Image1 without the window's thread ever touching a file. A due tick's frame
// is opened and its headers read ahead of time on a reader thread, so the due tick takes the
// outcome as it is ready: a failure is raised on its due tick, and a good frame gives Image1 its
// size and its pixel memory there. Its rows are read and converted only when the screen can
// show it, at most once per refresh and always the newest frame: a frame that a newer one
// replaces before then is never converted. A frame whose file the reader has not opened by its
// due tick (slow storage) is shown, or its failure reported, as soon as it has, unless a newer
// frame has come due meanwhile.
class FrameLoader : public QObject {
    Q_OBJECT

public:
    // How many due frames are opened ahead of time.
    static constexpr std::size_t kReadAhead = 8;
    // Pictures this big are converted into the memory of the one on screen, which is let go
    // first, rather than beside it: two of them would take more memory than a machine spares.
    static constexpr std::uint64_t kHugeFrameBytes = std::uint64_t{256} << 20;

    // `lateFailure` reports what fails after its due tick: a frame opened late, or rows that
    // could no longer be read.
    FrameLoader(FrameDisplay& display, std::function<void(std::exception_ptr)> lateFailure);
    ~FrameLoader() override;

    // The tick step's show-the-frame: throws the frame's failure when it is known now.
    void show(const std::string& path);
    // Clears the image at once.
    void clear();
    // Clears the image when the tick step ends, unless a frame shown in that same step
    // replaces it first (the end of a pass: the cleared state is then never painted).
    void clearUnlessReplaced();
    void tickStepEnded();
    // The paths of the frames due next, in order; the ones not yet asked for are read ahead.
    void setUpcoming(const std::vector<std::string>& paths);

    // Nothing awaited, waiting to be converted or being converted.
    bool settled() const;
    // Every frame asked for ahead has been opened (or failed).
    bool readAhead() const;
    // Conversions started so far.
    std::int64_t conversions() const { return reader_.decodesStarted(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept(OpenedFrame outcome);
    void takeResults();
    void convertNewest();
    void showConverted(DecodedFrame decoded);
    void dropPending();
    void dropConversion();
    void dropPlan();
    void reportLate(std::exception_ptr failure) noexcept;

    FrameDisplay& display_;
    std::function<void(std::exception_ptr)> lateFailure_;
    FrameReader reader_;
    RefreshLimiter conversions_;
    std::deque<std::pair<FrameReader::Ticket, std::string>> plan_;
    std::optional<FrameReader::Ticket> awaited_;
    std::optional<bmp::FrameFile> pending_;  // opened, memory reserved, not yet converted
    std::string pendingPath_;
    std::optional<FrameReader::Ticket> converting_;
    std::string convertingPath_;
    bool clearWanted_ = false;
};

}  // namespace flimbrel
