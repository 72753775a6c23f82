// Measures the real window: ticks handled a second (idle and playing), due frames and frames
// shown a second while playing, the longest the window's thread was held, resident memory over
// many due ticks (of one size, or alternating between WIDTH × HEIGHT and half that), and the
// CPU used. While playing, the machine may be made harder: "cold" keeps evicting the frames
// from the page cache throughout (a process of its own), "busy" keeps one core busy with
// another process.
// Usage: playback_probe idle|playing|memory|alternating|qtimer
//        [SECONDS [WIDTH HEIGHT [SPEED [cold|busy] [fit]]]]
// It runs on the platform it is given: QT_QPA_PLATFORM=offscreen, or a real X display.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QRegion>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/cpu_time.h"
#include "bench/frame/watchdog.h"
#include "core/sequencer.h"
#include "engine/frame_pipeline.h"
#include "ui/Unit1.h"
#include "ui/playback/beat_timer.h"
#include "ui/report/error_report.h"
#include "ui/window/frame_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() { return flimbrel::bench::cpuSeconds(RUSAGE_SELF); }

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Every other frame is half as wide and high when `alternate` is set.
std::vector<std::string> writeFrames(const QTemporaryDir& folder, int count, int width, int height,
                                     bool alternate = false)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int divisor = alternate && i % 2 == 1 ? 2 : 1;
        paths.push_back(flimbrel::bench::writePatternBmp(
            folder.path().toStdString(), "frame" + std::to_string(i) + ".bmp", width / divisor,
            height / divisor, static_cast<unsigned>(i)));
    }
    return paths;
}

// Another process making the machine harder while the window plays; it ends with this one.
class Hardship {
public:
    Hardship(const std::string& kind, const std::vector<std::string>& frames)
    {
        if (kind.empty())
            return;
        child_ = ::fork();
        if (child_ != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (kind == "busy") {
            volatile unsigned spin = 0;
            for (;;)
                spin = spin + 1u;  // NOLINT: a loop the compiler may not drop
        }
        // "cold": every frame's pages dropped from the page cache, over and over.
        for (;;) {
            for (const std::string& frame : frames) {
                const int fd = ::open(frame.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                    ::close(fd);
                }
            }
            ::usleep(500);
        }
    }
    ~Hardship()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    Hardship(const Hardship&) = delete;
    Hardship& operator=(const Hardship&) = delete;

private:
    pid_t child_ = 0;
};

void startLoopingPlayback(TForm1& form, const std::vector<std::string>& frames, int speed)
{
    form.loadSelection(frames);
    form.findChild<QSlider*>("TrackBar1")->setValue(speed);
    form.findChild<QCheckBox*>("RadioButton1")->setChecked(true);
    form.findChild<QAction*>("Start1")->trigger();
}

// The window as large as the frame needs, as far as the screen has the room (as a user would
// make it): every pixel of the frame that fits is painted and handed to the window system.
void fitWindowToFrame(TForm1& form, int width, int height)
{
    const auto* image = form.findChild<flimbrel::FrameDisplay*>("Image1");
    const QSize frame = image->logicalSize({width, height});
    const QSize grow(std::max(0, image->x() + frame.width() - image->parentWidget()->width()),
                     std::max(0, frame.height() - image->parentWidget()->height()));
    form.resize((form.size() + grow).boundedTo(form.screen()->availableGeometry().size()));
}

// Counts the pictures handed to Image1: every pass of the event loop looks whether the
// picture is a new one. The timer serves one tick a pass while playing, so none is missed.
class FrameCounter {
public:
    explicit FrameCounter(const flimbrel::FrameDisplay& image) : image_(image)
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                         &context_, [this] { look(); });
    }
    std::int64_t framesShown()
    {
        look();
        return frames_;
    }

private:
    void look()
    {
        const qint64 key = image_.picture().cacheKey();
        if (key != lastKey_ && !image_.picture().isNull())
            ++frames_;
        lastKey_ = key;
    }

    const flimbrel::FrameDisplay& image_;
    QObject context_;
    qint64 lastKey_ = 0;
    std::int64_t frames_ = 0;
};

// Times the window's repaints: painting into the backing store and handing it to the window
// system, which the tick waits behind when both fall due in one pass of the event loop.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && receiver->objectName() == QLatin1String("Image1")) {
            ++imagePaints;
            notePaintedFrame(*static_cast<const flimbrel::FrameDisplay*>(receiver));
        }
        if (event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++repaints;
        repaintMs += took;
        longestRepaintMs = std::max(longestRepaintMs, took);
        return handled;
    }

    // A paint of Image1 that brings a picture it has not painted before: a new frame on its way
    // to the window system, which gets it when this repaint's backing store is flushed.
    void notePaintedFrame(const flimbrel::FrameDisplay& image)
    {
        const qint64 key = image.picture().cacheKey();
        if (image.picture().isNull() || key == lastPaintedKey_)
            return;
        lastPaintedKey_ = key;
        const auto now = Clock::now();
        if (lastPainted_ != Clock::time_point{})
            paintIntervalsMs.push_back(std::chrono::duration<double, std::milli>(now - lastPainted_).count());
        lastPainted_ = now;
        ++framesPainted;
    }

    std::int64_t imagePaints = 0;
    std::int64_t framesPainted = 0;
    std::vector<double> paintIntervalsMs;
    std::int64_t repaints = 0;
    double repaintMs = 0;
    double longestRepaintMs = 0;

private:
    qint64 lastPaintedKey_ = 0;
    Clock::time_point lastPainted_{};
};

// Tells an X-side counter what to count and when: Image1's visible part on the screen, in device
// pixels, as the measured seconds begin (the frames written, playback started and its first
// picture in Image1, which takes that picture's size).
void announceMeasuring(const TForm1& form, double seconds)
{
    const auto* image = form.findChild<flimbrel::FrameDisplay*>("Image1");
    const auto start = Clock::now();
    while (image->picture().isNull() && Clock::now() - start < std::chrono::seconds(10))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Without a window manager a window grown to the frame may reach past the screen's edge.
    const QRect visible = image->visibleRegion().boundingRect();
    const QRect onScreen =
        QRect(image->mapToGlobal(visible.topLeft()), visible.size()) & image->screen()->geometry();
    const qreal ratio = image->devicePixelRatioF();
    std::printf("measuring %g s: picture=%d,%d,%d,%d\n", seconds, static_cast<int>(onScreen.x() * ratio),
                static_cast<int>(onScreen.y() * ratio), static_cast<int>(onScreen.width() * ratio),
                static_cast<int>(onScreen.height() * ratio));
    std::fflush(stdout);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// Ticks, beats the kernel saw pass unserved, and the CPU share, over a stretch of real time.
void measureTicks(TForm1& form, double seconds, const char* what)
{
    FrameCounter counter(*form.findChild<flimbrel::FrameDisplay*>("Image1"));
    // While stopped, ticks are counted in batches; bring the count up to date at both ends.
    form.timer().catchUp();
    const std::int64_t ticks0 = form.sequencer().TickCount();
    const std::int64_t missed0 = form.timer().beatsMissed();
    const std::int64_t frames0 = counter.framesShown();
    auto& application = static_cast<TimedApplication&>(*QCoreApplication::instance());
    application.imagePaints = 0;
    application.repaints = 0;
    application.repaintMs = 0;
    application.longestRepaintMs = 0;
    application.framesPainted = 0;
    application.paintIntervalsMs.clear();
    const std::int64_t conversions0 = form.pipeline().conversions();
    const double cpu0 = cpuSeconds();
    const auto start = Clock::now();
    flimbrel::bench::Watchdog watchdog;
    runFor(seconds);
    form.timer().catchUp();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double ticksPerSecond = static_cast<double>(form.sequencer().TickCount() - ticks0) / wall;
    const double framesPerSecond = static_cast<double>(counter.framesShown() - frames0) / wall;
    const double dueFramesPerSecond = ticksPerSecond / form.findChild<QSlider*>("TrackBar1")->value();
    std::printf(
        "%s: %.1f s, %.1f ticks/s handled, %lld beats missed, %.1f frames/s due, %.1f frames/s shown "
        "(%.1f converted), the window's thread held at most %.1f ms, CPU %.2f%% of one core\n",
        what, wall, ticksPerSecond, static_cast<long long>(form.timer().beatsMissed() - missed0),
        form.sequencer().Playing() ? dueFramesPerSecond : 0.0, framesPerSecond,
        static_cast<double>(form.pipeline().conversions() - conversions0) / wall, watchdog.longestMs(),
        100.0 * (cpuSeconds() - cpu0) / wall);
    std::printf(
        "  Image1 painted %.1f times a second; window repaints (paint, hand-over to the window system): "
        "%.1f a second, %.2f ms each on average, the longest %.2f ms\n",
        static_cast<double>(application.imagePaints) / wall, static_cast<double>(application.repaints) / wall,
        application.repaints > 0 ? application.repaintMs / static_cast<double>(application.repaints) : 0.0,
        application.longestRepaintMs);
    const double painted = static_cast<double>(application.framesPainted) / wall;
    std::printf(
        "  new frames painted into Image1: %.1f a second (%.1f%% of the frames due), intervals between them: "
        "median %.1f ms, p95 %.1f ms, longest %.1f ms\n",
        painted, dueFramesPerSecond > 0 ? 100.0 * painted / dueFramesPerSecond : 0.0,
        percentile(application.paintIntervalsMs, 0.5), percentile(application.paintIntervalsMs, 0.95),
        percentile(application.paintIntervalsMs, 1.0));
}

void measureMemory(TForm1& form)
{
    const auto dueTicks = [&](int count) {
        for (int due = 0; due < count; ++due) {
            flimbrel::tickUntilDue(form.sequencer(), [&] { form.runTick(); });
            if (due % 64 == 0)
                QApplication::processEvents();
        }
    };
    dueTicks(1000);
    const long after1k = residentKiB();
    dueTicks(99000);
    const long after100k = residentKiB();
    std::printf("memory: RSS %ld KiB after 1,000 due ticks, %ld KiB after 100,000 (%+ld KiB)\n", after1k,
                after100k, after100k - after1k);
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "idle";
    const double seconds = argc > 2 ? std::stod(argv[2]) : 5.0;
    const int width = argc > 4 ? std::stoi(argv[3]) : 640;
    const int height = argc > 4 ? std::stoi(argv[4]) : 480;
    const int speed = argc > 5 ? std::stoi(argv[5]) : 2;
    // After the speed: "cold" or "busy" (a harder machine), "fit" (the window as large as the
    // frame and the screen allow), in any order.
    std::string hardship;
    bool fit = false;
    for (int i = 6; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "fit")
            fit = true;
        else
            hardship = word;
    }
    // Enough distinct files that the page cache, not a single hot file, serves the frames.
    const int frameCount = width * height > 4'000'000 ? 30 : 60;
    int qtArgc = 1;
    TimedApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    QTemporaryDir folder;
    TForm1 form;
    form.show();
    runFor(0.5);  // let start-up settle before measuring

    if (mode == "idle") {
        measureTicks(form, seconds, "idle");
    } else if (mode == "playing") {
        const std::vector<std::string> frames = writeFrames(folder, frameCount, width, height);
        ::sync();  // only pages written back can be dropped from the cache
        const Hardship harder(hardship, frames);
        if (fit) {
            fitWindowToFrame(form, width, height);
            runFor(0.3);
        }
        startLoopingPlayback(form, frames, speed);
        const std::string what = "playing " + std::to_string(frameCount) + " frames " +
                                 std::to_string(width) + "x" + std::to_string(height) + " at speed " +
                                 std::to_string(speed) + (hardship.empty() ? "" : ", " + hardship);
        announceMeasuring(form, seconds);
        measureTicks(form, seconds, what.c_str());
    } else if (mode == "qtimer") {
        // The baseline: a plain 1 ms QTimer beside the idle window, ticks counted.
        std::int64_t ticks = 0;
        QTimer plain;
        plain.setTimerType(Qt::PreciseTimer);
        QObject::connect(&plain, &QTimer::timeout, [&] { ++ticks; });
        plain.start(1);
        const double cpu0 = cpuSeconds();
        const auto start = Clock::now();
        runFor(seconds);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("plain 1 ms QTimer: %.1f s, %.1f ticks/s, CPU %.2f%% of one core\n", wall,
                    static_cast<double>(ticks) / wall, 100.0 * (cpuSeconds() - cpu0) / wall);
    } else if (mode == "memory" || mode == "alternating") {
        startLoopingPlayback(form, writeFrames(folder, frameCount, width, height, mode == "alternating"),
                             speed);
        if (mode == "alternating")
            std::printf("frames alternate between %dx%d and %dx%d\n", width, height, width / 2, height / 2);
        measureMemory(form);
    } else {
        std::fprintf(stderr,
                     "usage: playback_probe idle|playing|memory|alternating|qtimer [SECONDS [WIDTH HEIGHT "
                     "[SPEED [cold|busy] [fit]]]]\n");
        return 2;
    }
    return flimbrel::ErrorReport::current() ? 1 : 0;
}
