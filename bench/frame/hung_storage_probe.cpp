// Frames on a FUSE mount whose reads the storage holds or delays in the kernel
// (flimbrel-test-storage), played by the real window at speed 2, Loop on, while a person
// presses OK on each error report a few seconds after it comes. What reaches the screen is
// read back from it: Image1's corner, twenty times a second.
//   hung_storage_probe soak [SECONDS [HUNG [local]]]   HUNG files whose reads hang (5), then 6 good
//     ones (600 s), on the same mount or, with "local", on local storage and spread among the
//     hung ones (a FUSE mount has the kernel hold all of its reads once 12 of them wait, so more
//     hung files stop the good ones on it too); with "rows" the hung files are 1920 x 1080 frames
//     whose header comes but whose rows never do:
//     each minute, how often the picture changed and the longest it did not; the program's
//     threads and memory; then Reset, a local list and Play: how long until it is on screen.
//   hung_storage_probe slow MS [SECONDS]  every read takes MS (60 s): the longest the picture
//     did not change; then Stop at a person's pace, and Esc.
// Run it on a real display (Xvfb) or QT_QPA_PLATFORM=offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/user_input.h"
#include "engine/threads/lane.h"
#include "fuse_storage_mount.h"
#include "ui/Unit1.h"
#include "ui/report/error_report.h"
#include "ui/window/frame_display.h"

namespace {

using flimbrel::bench::press;
using flimbrel::bench::waitFor;

struct Threads {
    int all = 0;
    int readers = 0;  // the program's own, each named after its job
};

Threads threadCount()
{
    Threads threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        ++threads.all;
        threads.readers += name.starts_with("flimbrel-") ? 1 : 0;
    }
    return threads;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / (1 << 20);
}

// Image1's top left corner as the screen shows it.
QByteArray onScreen(const TForm1& form)
{
    const auto* image = form.findChild<flimbrel::FrameDisplay*>("Image1");
    const QPoint corner = image->mapToGlobal(QPoint(0, 0));
    const QPixmap shot = QApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 16, 8);
    const QImage pixels = shot.toImage();
    return QCryptographicHash::hash(
        QByteArrayView(pixels.constBits(), static_cast<qsizetype>(pixels.sizeInBytes())),
        QCryptographicHash::Md5);
}

// Watches the screen while playback runs, a person closing each report 3 s after it came.
class ScreenWatch {
public:
    explicit ScreenWatch(TForm1& form) : form_(form) { since_.start(); }

    // Runs for `ms`; returns how often the picture changed.
    int run(int ms)
    {
        int changes = 0;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < ms) {
            waitFor([] { return false; }, 50);
            const QByteArray now = onScreen(form_);
            if (now != last_) {
                ++changes;
                longestStillMs_ = std::max(longestStillMs_, since_.elapsed());
                since_.restart();
                last_ = now;
            }
            if (flimbrel::ErrorReport::current() != nullptr)
                reportUpMs_ += 50;
            closeReportAfterAWhile();
        }
        longestStillMs_ = std::max(longestStillMs_, since_.elapsed());
        return changes;
    }
    qint64 takeLongestStillMs() { return std::exchange(longestStillMs_, 0); }
    // How long a report was up, in the samples taken, since last asked.
    qint64 takeReportUpMs() { return std::exchange(reportUpMs_, 0); }

private:
    void closeReportAfterAWhile()
    {
        QMessageBox* report = flimbrel::ErrorReport::current();
        if (report == nullptr) {
            reportSeen_.invalidate();
            return;
        }
        if (!reportSeen_.isValid())
            reportSeen_.start();
        else if (reportSeen_.elapsed() > 3000) {
            press(report, Qt::Key_Return);
            reportSeen_.invalidate();
        }
    }

    TForm1& form_;
    QByteArray last_;
    QElapsedTimer since_;
    QElapsedTimer reportSeen_;
    qint64 longestStillMs_ = 0;
    qint64 reportUpMs_ = 0;
};

void playLooping(TForm1& form, const std::vector<std::string>& list)
{
    form.loadSelection(list);
    form.findChild<QSlider*>("TrackBar1")->setValue(2);
    form.findChild<QCheckBox*>("RadioButton1")->setChecked(true);
    form.findChild<QAction*>("Start1")->trigger();
}

// A 160 × 120 frame: 57 KB, which the kernel asks of the storage in one read.
std::string write(const std::filesystem::path& folder, const std::string& name, unsigned seed)
{
    std::filesystem::create_directories(folder);
    return flimbrel::bench::writePatternBmp(folder.string(), name, 160, 120, seed);
}

int soak(TForm1& form, const std::filesystem::path& source, double seconds, unsigned hung,
         const std::string& where)
{
    const bool goodLocal = where == "local";
    const bool rowsHang = where == "rows";
    std::filesystem::create_directories(source / "hung");
    for (unsigned i = 0; i < hung; ++i) {
        if (rowsHang)  // its header comes, its rows never do
            flimbrel::bench::writePatternBmp((source / "hung").string(), "h" + std::to_string(i) + ".bmp",
                                             1920, 1080, i);
        else
            write(source / "hung", "h" + std::to_string(i) + ".bmp", i);
    }
    FuseStorage storage(source);
    std::vector<std::string> list;
    // On local storage the good frames are spread among the hung ones, each due alone, so that
    // the screen has each to show for a while: all six in a row at speed 2 would share one
    // refresh, the newest winning.
    const unsigned run = goodLocal ? (hung + 5) / 6 : hung;
    unsigned good = 0;
    const auto addGood = [&] {
        list.push_back(
            ((goodLocal ? source : storage.mountPoint()) / ("g" + std::to_string(good++) + ".bmp")).string());
    };
    for (unsigned i = 0; i < hung; ++i) {
        list.push_back((storage.mountPoint() / "hung" / ("h" + std::to_string(i) + ".bmp")).string());
        if (goodLocal && (i + 1) % run == 0 && good < 6)
            addGood();
    }
    while (good < 6)
        addGood();
    if (rowsHang)
        storage.hangFrom("hung", 128 * 1024);
    else
        storage.hang("hung");
    playLooping(form, list);
    std::printf("%u %s, then 6 good ones %s, Loop, speed 2, %.0f s:\n", hung,
                rowsHang ? "1920 x 1080 frames whose rows never come" : "files whose reads hang",
                goodLocal ? "on local storage" : "on the same mount", seconds);
    std::printf("  minute  changes  longest still  report up  threads (readers)  resident\n");
    ScreenWatch watch(form);
    double firstMiB = 0;
    Threads most;
    for (int minute = 1; minute * 60 <= static_cast<int>(seconds) || minute == 1; ++minute) {
        const int changes = watch.run(std::min(60'000, static_cast<int>(seconds * 1000)));
        const Threads now = threadCount();
        most.all = std::max(most.all, now.all);
        most.readers = std::max(most.readers, now.readers);
        if (minute == 1)
            firstMiB = residentMiB();
        std::printf("  %6d  %7d  %10lld ms  %7.1f s  %7d (%7d)  %6.1f MiB\n", minute, changes,
                    static_cast<long long>(watch.takeLongestStillMs()),
                    static_cast<double>(watch.takeReportUpMs()) / 1000, now.all, now.readers, residentMiB());
        std::fflush(stdout);
    }
    std::printf(
        "  memory grew %.2f MiB after the first minute; at most %d threads, %d of them readers; "
        "%d reads held\n",
        residentMiB() - firstMiB, most.all, most.readers, storage.heldReads());

    form.findChild<QAction*>("Stop1")->trigger();
    form.findChild<QAction*>("ResetProgram1")->trigger();
    const std::string local = write(source.parent_path() / "local", "local.bmp", 99);
    const QByteArray before = onScreen(form);
    form.loadSelection({local});
    form.findChild<QAction*>("Start1")->trigger();
    const double shownMs = waitFor([&] { return onScreen(form) != before; }, 10'000);
    std::printf("  after Reset, a local list's first frame on screen %.1f ms after Play\n", shownMs);
    form.findChild<QAction*>("Stop1")->trigger();
    storage.release();
    return 0;
}

int slow(TForm1& form, const std::filesystem::path& source, int delayMs, double seconds)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < 6; ++i)
        names.push_back(write(source, "s" + std::to_string(i) + ".bmp", i));
    FuseStorage storage(source);
    std::vector<std::string> list;
    for (const std::string& name : names)
        list.push_back((storage.mountPoint() / std::filesystem::path(name).filename()).string());
    storage.delay(".", delayMs);
    playLooping(form, list);
    ScreenWatch watch(form);
    const int changes = watch.run(static_cast<int>(seconds * 1000));
    std::printf(
        "every read taking %d ms, speed 2, Loop, %.0f s: %d new pictures on screen, "
        "at most %lld ms apart; a report up %.1f s\n",
        delayMs, seconds, changes, static_cast<long long>(watch.takeLongestStillMs()),
        static_cast<double>(watch.takeReportUpMs()) / 1000);
    QWidget* focus = form.findChild<QWidget*>("ListBox2");
    form.activateWindow();
    focus->setFocus();
    double slowestStop = 0;
    for (int round = 0; round < 10; ++round) {
        form.findChild<QAction*>("Start1")->trigger();
        waitFor([] { return false; }, 250);
        press(focus, Qt::Key_S, Qt::ControlModifier);
        slowestStop = std::max(slowestStop, waitFor([&] { return !form.sequencer().Playing(); }, 5000));
    }
    std::printf("  Stop (Ctrl+S) a quarter second after Play, 10 times: slowest %.1f ms\n", slowestStop);
    form.findChild<QAction*>("Start1")->trigger();
    waitFor([] { return false; }, 500);
    press(focus, Qt::Key_Escape);
    std::printf("  window closed (Esc): %.1f ms\n", waitFor([&] { return !form.isVisible(); }, 5000));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "soak" && !(mode == "slow" && argc > 2)) {
        std::fprintf(stderr,
                     "usage: hung_storage_probe soak [SECONDS [HUNG [local|rows]]] | slow MS [SECONDS]\n");
        return 2;
    }
    if (const std::string why = FuseStorage::whyUnavailable(); !why.empty()) {
        std::fprintf(stderr, "no FUSE mount to be had: %s\n", why.c_str());
        return 77;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    QTemporaryDir folder;
    const std::filesystem::path source = folder.filePath("source").toStdString();
    for (unsigned i = 0; i < 6; ++i)
        write(source, "g" + std::to_string(i) + ".bmp", 10 + i);

    auto form = std::make_unique<TForm1>();
    form->show();
    waitFor([] { return false; }, 300);
    const int status =
        mode == "soak"
            ? soak(*form, source, argc > 2 ? std::stod(argv[2]) : 600,
                   argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 5U, argc > 4 ? argv[4] : "")
            : slow(*form, source, std::stoi(argv[2]), argc > 3 ? std::stod(argv[3]) : 60);
    std::fflush(stdout);
    // Reads the storage still holds keep their threads: the program ends without them.
    if (flimbrel::Lane::threadsLeftBehind())
        std::_Exit(status);
    form.reset();
    return status;
}
