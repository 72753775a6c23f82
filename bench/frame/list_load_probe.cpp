// Loads a list of many frames into the real window, as Open in the open dialog does (the
// dialog hands its paths over), and measures what the user feels: the longest the window's
// thread was held at a stretch (the longest gap between ticks of a 1 ms timer) from each command
// until the window has settled, the event that took the most CPU time, and the resident memory
// after it. The commands: the load, with Play at once (the first frames are real files: how many
// frames playback counts, how far it got while the boxes were laid out, and when they were),
// Reset; the load again, select-all, the first row and Shift+End, Delete Selected of the first
// half, then of the rest. A first step with no command gives what the machine itself holds the
// thread for. The exit status is 1 when a list or a box ends up wrong.
// Usage: list_load_probe [FRAMES [PATH_LENGTH [SETTLE_SECONDS]]]   (run with QT_QPA_PLATFORM=offscreen)
// Default: 1000000 frames, paths of 60 characters, 3 s to settle after each step.
#include <time.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/watchdog.h"
#include "core/sequencer.h"
#include "ui/Unit1.h"
#include "ui/report/error_report.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRealFrames = 40;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The first kRealFrames are BMP files in `folder`; the rest are names in a folder of their own,
// padded to `length` characters, distinct near their end as numbered frames are.
std::vector<std::string> makePaths(const std::string& folder, int count, int length)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < std::min(count, kRealFrames); ++i)
        paths.push_back(flimbrel::bench::writePatternBmp(folder, "frame" + std::to_string(i) + ".bmp", 8, 8,
                                                         unsigned(i)));
    const std::string head = folder + "/elsewhere/";
    for (int i = kRealFrames; i < count; ++i) {
        std::string tail = "frame_" + std::to_string(i) + ".bmp";
        const std::size_t padding =
            length > int(head.size() + tail.size()) ? std::size_t(length) - head.size() - tail.size() : 0;
        paths.push_back(head + std::string(padding, 'x') + tail);
    }
    return paths;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Names the event that took the window's thread the most CPU time since the last take(), and
// the one that took the longest, each with its CPU and wall time: a wall time far above the CPU
// time is the thread waiting (for a core, or for a lock), not working. A hold with no long event
// at all was spent between events.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        const int type = event->type();  // the event may be gone when notify returns
        const char* to = receiver->metaObject()->className();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        const double cpu = threadCpuMs() - cpuStart;
        const double wall = msSince(start);
        const auto describe = [&] {
            return QString("%1 ms of CPU (%2 ms of wall time), event %3 to %4")
                .arg(cpu, 0, 'f', 1)
                .arg(wall, 0, 'f', 1)
                .arg(type)
                .arg(to);
        };
        if (cpu > longestCpuMs_) {
            longestCpuMs_ = cpu;
            longest_ = describe();
        }
        if (wall > longestWallMs_) {
            longestWallMs_ = wall;
            longestWall_ = describe();
        }
        return handled;
    }
    // The event that took the most CPU time, then the one that took the longest.
    QString take()
    {
        const QString longest = longest_ + "; longest: " + longestWall_;
        longestCpuMs_ = 0;
        longestWallMs_ = 0;
        longest_ = longestWall_ = "none";
        return longest;
    }

private:
    int depth_ = 0;
    double longestCpuMs_ = 0;
    double longestWallMs_ = 0;
    QString longest_ = "none";
    QString longestWall_ = "none";
};

struct Window {
    TForm1& form;
    QAbstractItemView* paths() const { return form.findChild<QAbstractItemView*>("ListBox1"); }
    QAbstractItemView* names() const { return form.findChild<QAbstractItemView*>("ListBox2"); }
    int rows(QAbstractItemView* box) const { return box->model()->rowCount(); }
    bool laidOut(QAbstractItemView* box) const
    {
        return rows(box) > 0 && box->visualRect(box->model()->index(rows(box) - 1, 0)).isValid();
    }
    void click(const char* button) const { form.findChild<QPushButton*>(button)->click(); }
    void trigger(const char* action) const { form.findChild<QAction*>(action)->trigger(); }
};

struct Step {
    double callMs = 0;  // the command itself, before the event loop ran again
    double heldMs = 0;  // the longest hold from the command until settled, the command included
    double afterMiB = 0;
    QString longestEvent;
};

// Runs `command` from the event loop, then the loop for `settle` seconds.
template <typename Command>
Step measure(TimedApplication& application, Command command, double settle)
{
    Step step;
    application.take();
    std::optional<flimbrel::bench::Watchdog> watchdog;
    QTimer::singleShot(20, [&] {
        watchdog.emplace();
        const auto start = Clock::now();
        command();
        step.callMs = msSince(start);
    });
    runFor(settle);
    step.heldMs = watchdog->longestMs();
    step.afterMiB = residentMiB();
    step.longestEvent = application.take();
    return step;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int count = argc > 1 ? std::stoi(argv[1]) : 1000000;
    const int length = argc > 2 ? std::stoi(argv[2]) : 60;
    const double settle = argc > 3 ? std::stod(argv[3]) : 3.0;
    int qtArgc = 1;
    TimedApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    QTemporaryDir folder;

    TForm1 form;
    Window window{form};
    form.show();
    runFor(0.5);
    const double baseMiB = residentMiB();
    std::printf("%d frames, paths of %d characters, %.1f s to settle after each step; resident %.1f MiB\n",
                count, length, settle, baseMiB);
    const auto report = [&](const char* what, const Step& step, const QString& note) {
        std::printf(
            "  %-17s call %6.1f ms, window's thread held at most %6.1f ms, then %6.1f MiB (%+6.1f)%s%s\n"
            "  %-17s most CPU in an event: %s\n",
            what, step.callMs, step.heldMs, step.afterMiB, step.afterMiB - baseMiB,
            note.isEmpty() ? "" : "; ", qPrintable(note), "", qPrintable(step.longestEvent));
        std::fflush(stdout);
    };
    // The same wait with nothing to do: what the machine itself holds the thread for.
    report("idle:", measure(application, [] {}, settle), "");

    // Load, then play at once: every frame is counted; ticks go on while the lists settle.
    std::vector<std::string> paths = makePaths(folder.path().toStdString(), count, length);
    const std::string first = paths.front();
    const std::string last = paths.back();
    form.findChild<QSlider*>("TrackBar1")->setValue(20);
    int playedCount = 0;
    // When the last rows of both boxes have a place on the screen: from then on the boxes show
    // rows and take clicks.
    double laidOutMs = -1;
    QTimer watchLayout;
    Clock::time_point loaded;
    QObject::connect(&watchLayout, &QTimer::timeout, [&] {
        if (window.laidOut(window.paths()) && window.laidOut(window.names())) {
            laidOutMs = msSince(loaded);
            watchLayout.stop();
        }
    });
    const Step load = measure(
        application,
        [&] {
            loaded = Clock::now();
            watchLayout.start(5);
            form.loadSelection(std::move(paths));
            window.click("Button1");
            playedCount = form.sequencer().FrameCount();
            QTimer::singleShot(kRealFrames * 20 / 2, [&] { window.click("Button2"); });
        },
        settle);
    const int reached = form.sequencer().FrameIndex();
    const bool exact = form.frames().count() == count && form.frames().pathAt(0) == first &&
                       form.frames().pathAt(count - 1) == last && window.rows(window.paths()) == count &&
                       window.rows(window.names()) == count;
    const QString reported = flimbrel::ErrorReport::current() ? flimbrel::ErrorReport::current()->text() : "";
    report("load:", load,
           QString("%1; playback counted %2 frames and reached frame %3 meanwhile%4%5")
               .arg(exact ? "lists whole and exact" : "LISTS WRONG")
               .arg(playedCount)
               .arg(reached)
               .arg(reported.isEmpty() ? "" : "; report: ", reported));
    std::printf("  %-17s both boxes laid out %.0f ms after the load\n", "", laidOutMs);

    const Step reset = measure(application, [&] { window.trigger("ResetProgram1"); }, settle);
    const bool resetEmpty =
        form.frames().count() == 0 && window.rows(window.paths()) == 0 && window.rows(window.names()) == 0;
    report("reset:", reset, resetEmpty ? "" : "NOT EMPTY");

    // Again, then every row selected and deleted.
    paths = makePaths(folder.path().toStdString(), count, length);
    report("load again:", measure(application, [&] { form.loadSelection(std::move(paths)); }, settle), "");
    report("select all:", measure(application, [&] { window.names()->selectAll(); }, settle), "");
    window.names()->clearSelection();
    window.names()->clearSelection();
    // As a person selects them all: the first row, then Shift+End.
    const Step shiftEnd = measure(
        application,
        [&] {
            QAbstractItemView* names = window.names();
            names->setFocus();
            names->setCurrentIndex(names->model()->index(0, 0));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
            QApplication::sendEvent(names, &press);
            QApplication::sendEvent(names, &release);
        },
        settle);
    const auto selected = window.names()->selectionModel()->selection();
    const bool allSelected =
        selected.size() == 1 && selected.front().top() == 0 && selected.front().bottom() == count - 1;
    report("first, Shift+End:", shiftEnd, allSelected ? "every row selected" : "NOT ALL SELECTED");

    // The first half deleted, then the rest.
    const std::string kept = std::string(form.frames().pathAt(count / 2));
    const Step half = measure(
        application,
        [&] {
            QAbstractItemView* names = window.names();
            names->selectionModel()->select(
                QItemSelection(names->model()->index(0, 0), names->model()->index(count / 2 - 1, 0)),
                QItemSelectionModel::ClearAndSelect);
            window.click("Button3");
        },
        settle);
    const bool halfKept = form.frames().count() == count - count / 2 && form.frames().pathAt(0) == kept &&
                          window.rows(window.names()) == count - count / 2;
    report("delete first half:", half, halfKept ? "the second half kept" : "WRONG ROWS KEPT");
    const Step remove = measure(
        application,
        [&] {
            window.names()->selectAll();
            window.click("Button3");
        },
        settle);
    const bool deletedAll = form.frames().count() == 0 && window.rows(window.names()) == 0;
    report("delete the rest:", remove, deletedAll ? "" : "NOT EMPTY");
    return exact && resetEmpty && allSelected && halfKept && deletedAll ? 0 : 1;
}
