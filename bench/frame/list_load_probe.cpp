// Loads a list of many frames into the real window, as Open in the open dialog does (the
// dialog hands its paths over), and measures what the user feels: the longest the window's
// thread was held at a stretch (the longest gap between ticks of a 1 ms timer) from the load
// until the lists have settled, and the same for Reset and for Delete Selected of every row; and
// the resident memory before the load, after it, after Reset and after Delete Selected. Right
// after the load it plays (the first frames are real files) and tells how many frames playback
// counts and how far it got while the lists were still being laid out.
// Usage: list_load_probe [FRAMES [PATH_LENGTH [SETTLE_SECONDS]]]   (run with QT_QPA_PLATFORM=offscreen)
// Default: 1000000 frames, paths of 60 characters, 3 s to settle after each step.
#include <unistd.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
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

struct Window {
    TForm1& form;
    QAbstractItemView* paths() const { return form.findChild<QAbstractItemView*>("ListBox1"); }
    QAbstractItemView* names() const { return form.findChild<QAbstractItemView*>("ListBox2"); }
    int rows(QAbstractItemView* box) const { return box->model()->rowCount(); }
    void click(const char* button) const { form.findChild<QPushButton*>(button)->click(); }
    void trigger(const char* action) const { form.findChild<QAction*>(action)->trigger(); }
};

struct Step {
    double callMs = 0;  // the command itself, before the event loop ran again
    double heldMs = 0;  // the longest hold from the command until settled, the command included
    double afterMiB = 0;
};

// Runs `command` from the event loop, then the loop for `settle` seconds.
template <typename Command>
Step measure(Command command, double settle)
{
    Step step;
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
    return step;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int count = argc > 1 ? std::stoi(argv[1]) : 1000000;
    const int length = argc > 2 ? std::stoi(argv[2]) : 60;
    const double settle = argc > 3 ? std::stod(argv[3]) : 3.0;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    QTemporaryDir folder;

    TForm1 form;
    Window window{form};
    form.show();
    runFor(0.5);
    const double baseMiB = residentMiB();

    // Load, then play at once: every frame is counted; ticks go on while the lists settle.
    std::vector<std::string> paths = makePaths(folder.path().toStdString(), count, length);
    const std::string first = paths.front();
    const std::string last = paths.back();
    form.findChild<QSlider*>("TrackBar1")->setValue(20);
    int playedCount = 0;
    const Step load = measure(
        [&] {
            form.loadSelection(std::move(paths));
            window.click("Button1");
            playedCount = form.sequencer().FrameCount();
            QTimer::singleShot(kRealFrames * 20 / 2, [&] { window.click("Button2"); });
        },
        settle);
    const int reached = form.sequencer().FrameIndex();
    paths = {};
    const bool exact = form.frames().count() == count && form.frames().pathAt(0) == first &&
                       form.frames().pathAt(count - 1) == last && window.rows(window.paths()) == count &&
                       window.rows(window.names()) == count;
    const QString reported = flimbrel::ErrorReport::current() ? flimbrel::ErrorReport::current()->text() : "";

    const Step reset = measure([&] { window.trigger("ResetProgram1"); }, settle);
    const bool resetEmpty =
        form.frames().count() == 0 && window.rows(window.paths()) == 0 && window.rows(window.names()) == 0;

    // Again, then every row selected and deleted.
    paths = makePaths(folder.path().toStdString(), count, length);
    const Step reload = measure([&] { form.loadSelection(std::move(paths)); }, settle);
    paths = {};
    const Step remove = measure(
        [&] {
            window.names()->selectAll();
            window.click("Button3");
        },
        settle);
    const bool deletedAll = form.frames().count() == 0 && window.rows(window.names()) == 0;

    std::printf("%d frames, paths of %d characters, %.1f s to settle after each step\n", count, length,
                settle);
    std::printf("  resident before the load %.1f MiB\n", baseMiB);
    std::printf("  load:     call %7.1f ms, window's thread held at most %7.1f ms, then %7.1f MiB (%+.1f)\n",
                load.callMs, load.heldMs, load.afterMiB, load.afterMiB - baseMiB);
    std::printf("            %s; playback counted %d frames and reached frame %d meanwhile%s%s\n",
                exact ? "lists whole and exact" : "LISTS WRONG", playedCount, reached,
                reported.isEmpty() ? "" : "; report: ", qPrintable(reported));
    std::printf(
        "  reset:    call %7.1f ms, window's thread held at most %7.1f ms, then %7.1f MiB (%+.1f)%s\n",
        reset.callMs, reset.heldMs, reset.afterMiB, reset.afterMiB - baseMiB, resetEmpty ? "" : " NOT EMPTY");
    std::printf("  reload:   call %7.1f ms, window's thread held at most %7.1f ms, then %7.1f MiB (%+.1f)\n",
                reload.callMs, reload.heldMs, reload.afterMiB, reload.afterMiB - baseMiB);
    std::printf("  delete all selected: call %7.1f ms, held at most %7.1f ms, then %7.1f MiB (%+.1f)%s\n",
                remove.callMs, remove.heldMs, remove.afterMiB, remove.afterMiB - baseMiB,
                deletedAll ? "" : " NOT EMPTY");
    std::fflush(stdout);
    return exact && resetEmpty && deletedAll ? 0 : 1;
}
