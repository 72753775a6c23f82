// Plays files a user should never have to fear, in the real window, looping at speed 2: a huge
// sparse file with a small picture in front, gigabytes of junk, a tiny file claiming a huge
// frame, a file of a few runs describing a huge run-length frame, a header too wide to show,
// a huge frame. For each it prints the longest the window's thread was held, the frames that
// reached Image1, the peak resident memory over the baseline taken just before playing, what
// the error report said, and how long closing the window took.
// Usage: hostile_probe [SECONDS [PART OF A CASE'S NAME...]]   (run with QT_QPA_PLATFORM=offscreen)
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/watchdog.h"
#include "engine/frame_pipeline.h"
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
    {"2.1 MB run-length file of long runs describing 16384 x 16384, alone",
     [](const std::string& folder) {
         std::vector<std::uint8_t> bytes =
             fileStart(flimbrel::bench::writePatternBmp(folder, "t.bmp", 4, 4, 1), 54);
         putU32(bytes, 2, 0);
         putU32(bytes, 10, 54 + 1024);
         putU32(bytes, 18, 16384);
         putU32(bytes, 22, 16384);
         bytes[28] = 8;           // bits per pixel
         putU32(bytes, 30, 1);    // RLE8
         putU32(bytes, 46, 256);  // colours used
         for (std::uint32_t i = 0; i < 256; ++i)
             for (const std::uint8_t channel :
                  {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>(i * 7), std::uint8_t{0}})
                 bytes.push_back(channel);
         for (int row = 0; row < 16384; ++row) {
             for (int x = 0; x < 16384; x += 255) {
                 bytes.push_back(static_cast<std::uint8_t>(std::min(255, 16384 - x)));
                 bytes.push_back(static_cast<std::uint8_t>(row + x / 255));
             }
             bytes.push_back(0);  // end of line
             bytes.push_back(0);
         }
         writeBytes(folder + "/runs.bmp", bytes, static_cast<long>(bytes.size()));
         return std::vector<std::string>{folder + "/runs.bmp"};
     }},
    {"4 KB file claiming 2^28 x 1 pixels of 32 bits, beside a 640 x 480 frame",
     [](const std::string& folder) {
         std::vector<std::uint8_t> bytes =
             fileStart(flimbrel::bench::writePatternBmp(folder, "t.bmp", 4, 4, 1), 54);
         putU32(bytes, 18, 1u << 28);
         putU32(bytes, 22, 1);
         bytes[28] = 32;
         writeBytes(folder + "/too-wide.bmp", bytes, 4096);
         return std::vector<std::string>{flimbrel::bench::writePatternBmp(folder, "normal.bmp", 640, 480, 2),
                                         folder + "/too-wide.bmp"};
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

void measure(const Case& c, double seconds)
{
    QTemporaryDir folder;
    const std::vector<std::string> files = c.make(folder.path().toStdString());
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::processEvents();
    form->loadSelection(files);
    form->findChild<QSlider*>("TrackBar1")->setValue(2);
    form->findChild<QCheckBox*>("RadioButton1")->setChecked(true);
    const long baseline = statusKiB("VmRSS");
    resetPeakMemory();
    const std::int64_t conversions = form->pipeline().conversions();
    form->findChild<QAction*>("Start1")->trigger();

    QString reported;
    std::optional<flimbrel::bench::Watchdog> watchdog(std::in_place);
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (QMessageBox* report = flimbrel::ErrorReport::current(); report && reported.isEmpty())
            reported = report->text();
        closeReports();
    }
    const double held = watchdog->longestMs();
    watchdog.reset();
    const std::int64_t converted = form->pipeline().conversions() - conversions;
    const auto closing = Clock::now();
    form->close();
    form.reset();
    const double closeMs = std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
    std::printf(
        "%s:\n  window's thread held at most %.1f ms over %.0f s; %lld frames converted; peak RSS %+.1f MiB "
        "over the baseline (%.1f MiB); report: %s; closing the window took %.1f ms\n",
        c.name, held, seconds, static_cast<long long>(converted),
        static_cast<double>(statusKiB("VmHWM") - baseline) / 1024.0, static_cast<double>(baseline) / 1024.0,
        reported.isEmpty() ? "none" : qPrintable(reported), closeMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    const double seconds = argc > 1 ? std::stod(argv[1]) : 5;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Flimbrel");
    // Parts of cases' names may be given to run only those, in the table's order: a case can
    // leave memory behind for the next one.
    const std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
    for (const Case& c : kCases) {
        const bool named = std::any_of(only.begin(), only.end(), [&](const std::string& part) {
            return std::string(c.name).find(part) != std::string::npos;
        });
        if (only.empty() || named)
            measure(c, seconds);
    }
    return 0;
}
