// The user's commands while the frames are on storage that takes SECONDS_PER_CALL seconds for
// each open and read, or that hangs: the real window plays 1920 × 1080 frames from it at speed
// 2, Loop on, while Stop and Play alternate at a person's pace (a quarter of a second apart),
// then F10 opens the menu and Esc ends the program. Prints how long each took to act, from the
// key's arrival in the event queue, and how long the window took to go.
// Usage: slow_storage_probe 3|hang [SECONDS]   (QT_QPA_PLATFORM=offscreen or a real display;
// it runs itself again with the slow-storage library preloaded)
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/user_input.h"
#include "bench/frame/watchdog.h"
#include "engine/threads/lane.h"
#include "ui/Unit1.h"
#include "ui/report/error_report.h"

namespace {

using flimbrel::bench::press;
using flimbrel::bench::waitFor;

struct Latencies {
    std::vector<double> ms;
    void print(const char* what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("  %s: %zu times, median %.1f ms, slowest %.1f ms\n", what, ms.size(),
                    ms.empty() ? 0.0 : ms[ms.size() / 2], ms.empty() ? 0.0 : ms.back());
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: slow_storage_probe SECONDS_PER_CALL|hang [SECONDS]\n");
        return 2;
    }
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::string(preload).find("slow_storage") == std::string::npos) {
        ::setenv("LD_PRELOAD", FLIMBREL_SLOW_STORAGE, 1);
        ::execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    const std::string slowness = argv[1];
    const double seconds = argc > 2 ? std::stod(argv[2]) : 5;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");

    QTemporaryDir folder;
    QTemporaryDir controlFolder;
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(flimbrel::bench::writePatternBmp(folder.path().toStdString(),
                                                          "f" + std::to_string(i) + ".bmp", 1920, 1080,
                                                          static_cast<unsigned>(i)));
    const QString control = controlFolder.filePath("control");
    ::setenv("FLIMBREL_SLOW_FOLDER", folder.path().toLocal8Bit().constData(), 1);
    ::setenv("FLIMBREL_SLOW_CONTROL", control.toLocal8Bit().constData(), 1);
    QFile file(control);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(slowness == "hang" ? "hang" : std::to_string(std::stoi(slowness) * 1000).c_str()) < 0)
        return 1;
    file.close();

    auto form = std::make_unique<TForm1>();
    form->show();
    waitFor([] { return false; }, 300);
    form->loadSelection(frames);
    form->findChild<QSlider*>("TrackBar1")->setValue(2);
    form->findChild<QCheckBox*>("RadioButton1")->setChecked(true);
    form->findChild<QAction*>("Start1")->trigger();
    std::printf("storage taking %s for each open and read, %.0f s of Stop and Play:\n",
                slowness == "hang" ? "forever" : (slowness + " s").c_str(), seconds);

    Latencies stops;
    Latencies plays;
    QWidget* focus = form->findChild<QWidget*>("ListBox2");
    focus->setFocus();
    QElapsedTimer running;
    running.start();
    std::unique_ptr<flimbrel::bench::Watchdog> watchdog = std::make_unique<flimbrel::bench::Watchdog>();
    while (running.elapsed() < static_cast<qint64>(seconds * 1000)) {
        waitFor([] { return false; }, 250);  // a person's quarter of a second
        const bool playing = form->sequencer().Playing();
        press(focus, playing ? Qt::Key_S : Qt::Key_A, Qt::ControlModifier);
        (playing ? stops : plays).ms.push_back(waitFor([&] {
            return form->sequencer().Playing() != playing;
        }));
    }
    stops.print("Stop (Ctrl+S)");
    plays.print("Play (Ctrl+A)");
    auto* menuBar = form->findChild<QMenuBar*>("MainMenu1");
    press(form.get(), Qt::Key_F10);
    std::printf("  menu bar open (F10): %.1f ms\n",
                waitFor([&] { return menuBar->activeAction() != nullptr; }));
    press(menuBar, Qt::Key_Escape);
    waitFor([&] { return menuBar->activeAction() == nullptr; }, 1000);
    waitFor([] { return false; }, 250);
    std::printf("  the window's thread held at most %.1f ms\n", watchdog->longestMs());
    watchdog.reset();

    // A file that has not answered for seconds is reported; the person reads it and presses OK
    // before Esc, which the report, being modal, would otherwise take.
    int reports = 0;
    for (QMessageBox* report = flimbrel::ErrorReport::current(); report != nullptr;
         report = flimbrel::ErrorReport::current()) {
        press(report, Qt::Key_Return);
        waitFor([&] { return flimbrel::ErrorReport::current() != report; }, 1000);
        ++reports;
    }
    std::printf("  reports of files that did not answer, closed before Esc: %d\n", reports);
    press(focus, Qt::Key_Escape);
    std::printf("  window closed (Esc): %.1f ms\n", waitFor([&] { return !form->isVisible(); }));
    QElapsedTimer going;
    going.start();
    form.reset();
    std::printf("  window and its readers gone %.1f ms later; reads left stuck in the kernel: %s\n",
                static_cast<double>(going.nsecsElapsed()) / 1e6,
                flimbrel::Lane::threadsLeftBehind() ? "yes, the program ends without them" : "none");
    std::fflush(stdout);
    if (flimbrel::Lane::threadsLeftBehind())
        std::_Exit(0);
    return 0;
}
