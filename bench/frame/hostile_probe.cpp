// Plays files a user should never have to fear, in the real window: a huge sparse file with a
// small picture in front, gigabytes of junk, a tiny file claiming a huge frame, a huge frame.
// For each it prints the due tick's time, the peak resident memory over the baseline taken
// just before playing, and what the error report said.
// Usage: hostile_probe [DUE_TICKS]   (run with QT_QPA_PLATFORM=offscreen)
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "ui/Unit1.h"
#include "ui/report/error_report.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kGiB = 1L << 30;

long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the present resident size.
void resetPeakMemory()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, long size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fd, size) != 0)
        std::perror(path.c_str());
    ::close(fd);
}

std::vector<std::uint8_t> fileStart(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Case {
    const char* name;
    // Writes the files and returns the list to play.
    std::function<std::vector<std::string>(const std::string& folder)> make;
};

const Case kCases[] = {
    {"2 GiB sparse file, a valid 4 x 4 picture in front, beside a 640 x 480 frame",
     [](const std::string& folder) {
         const std::string small = flimbrel::bench::writePatternBmp(folder, "small.bmp", 4, 4, 1);
         writeBytes(folder + "/sparse.bmp", fileStart(small, 4096), 2 * kGiB);
         return std::vector<std::string>{flimbrel::bench::writePatternBmp(folder, "normal.bmp", 640, 480, 2),
                                         folder + "/sparse.bmp"};
     }},
    {"2 GiB of junk beside a 640 x 480 frame",
     [](const std::string& folder) {
         std::vector<std::uint8_t> junk(1 << 20);
         for (std::size_t i = 0; i < junk.size(); ++i)
             junk[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
         writeBytes(folder + "/junk.bmp", junk, 2 * kGiB);
         return std::vector<std::string>{flimbrel::bench::writePatternBmp(folder, "normal.bmp", 640, 480, 2),
                                         folder + "/junk.bmp"};
     }},
    {"70-byte file claiming 16384 x 16383, beside a 640 x 480 frame",
     [](const std::string& folder) {
         std::vector<std::uint8_t> bytes =
             fileStart(flimbrel::bench::writePatternBmp(folder, "t.bmp", 4, 4, 1), 70);
         putU32(bytes, 18, 16384);
         putU32(bytes, 22, 16383);
         writeBytes(folder + "/claims-huge.bmp", bytes, static_cast<long>(bytes.size()));
         return std::vector<std::string>{flimbrel::bench::writePatternBmp(folder, "normal.bmp", 640, 480, 2),
                                         folder + "/claims-huge.bmp"};
     }},
    {"16384 x 16384 24-bit frame alone",
     [](const std::string& folder) {
         return std::vector<std::string>{
             flimbrel::bench::writePatternBmp(folder, "huge.bmp", 16384, 16384, 3)};
     }},
};

void closeReports()
{
    while (QMessageBox* report = flimbrel::ErrorReport::current()) {
        report->close();
        QApplication::processEvents();
    }
}

void measure(const Case& c, int dueTicks)
{
    QTemporaryDir folder;
    const std::vector<std::string> files = c.make(folder.path().toStdString());
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.loadSelection(files);
    form.findChild<QSlider*>("TrackBar1")->setValue(2);
    form.findChild<QCheckBox*>("RadioButton1")->setChecked(true);
    const long baseline = statusKiB("VmRSS");
    resetPeakMemory();
    form.findChild<QAction*>("Start1")->trigger();

    std::vector<double> milliseconds;
    QString reported;
    for (int i = 0; i < dueTicks; ++i) {
        const auto start = Clock::now();
        flimbrel::tickUntilDue(form.sequencer(), [&] { form.runTick(); });
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        QApplication::processEvents();  // the frame is painted, as in the running program
        if (QMessageBox* report = flimbrel::ErrorReport::current(); report && reported.isEmpty())
            reported = report->text();
        closeReports();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf(
        "%s:\n  due tick median %.2f ms, slowest %.2f ms over %d; peak RSS %+.1f MiB over the "
        "baseline (%.1f MiB); report: %s\n",
        c.name, milliseconds[milliseconds.size() / 2], milliseconds.back(), dueTicks,
        static_cast<double>(statusKiB("VmHWM") - baseline) / 1024.0, static_cast<double>(baseline) / 1024.0,
        reported.isEmpty() ? "none" : qPrintable(reported));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    const int dueTicks = argc > 1 ? std::stoi(argv[1]) : 20;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    for (const Case& c : kCases)
        measure(c, dueTicks);
    return 0;
}
