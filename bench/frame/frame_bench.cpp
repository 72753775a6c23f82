// One due tick's cost for a 1920 × 1080 24-bit BMP already in the page cache: our path
// (open, read, decode, hand to Image1; rows on two threads when the second is free, and on
// one) beside the floor (read the file, copy a finished frame)
// and the stock path (QPixmap from the file, set on a QLabel), and, when ffmpeg is installed,
// ffmpeg's single-threaded decode of the same file to a 32-bit format.
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "bench/frame/bench_files.h"
#include "bench/frame/cpu_time.h"
#include "bmp/frame_file.h"
#include "bmp/internal/decode_at_level.h"
#include "ui/frames/frame_image.h"
#include "ui/window/frame_display.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const std::string& framePath()
{
    static QTemporaryDir folder;
    static const std::string path =
        flimbrel::bench::writePatternBmp(folder.path().toStdString(), "frame.bmp", kWidth, kHeight, 7);
    return path;
}

void BM_DueTick(benchmark::State& state)
{
    flimbrel::FrameDisplay image;
    for (auto _ : state)
        image.setPicture(flimbrel::toImage(flimbrel::bmp::readFrameFile(framePath())).value());
    benchmark::DoNotOptimize(image.picture().constBits());
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_DueTick)->Unit(benchmark::kMillisecond);

// The same with the rows converted on this thread alone, as when the other core is busy.
void BM_DueTickOneThread(benchmark::State& state)
{
    flimbrel::FrameDisplay image;
    for (auto _ : state)
        image.setPicture(flimbrel::toImage(flimbrel::bmp::readFrameFileSplitFrom(
                                               framePath(), std::numeric_limits<std::size_t>::max()))
                             .value());
    benchmark::DoNotOptimize(image.picture().constBits());
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_DueTickOneThread)->Unit(benchmark::kMillisecond);

// What any path must at least do: read the whole file and write a frame's worth of pixels.
void BM_Floor(benchmark::State& state)
{
    const std::size_t frameBytes = std::size_t{kWidth} * kHeight * 4;
    const auto finished = std::make_unique<std::uint8_t[]>(frameBytes);
    std::memset(finished.get(), 0x5a, frameBytes);
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        const int fd = ::open(framePath().c_str(), O_RDONLY | O_CLOEXEC);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        file.resize(static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(::pread(fd, file.data(), file.size(), 0));
        ::close(fd);
        auto frame = std::make_unique_for_overwrite<std::uint8_t[]>(frameBytes);
        std::memcpy(frame.get(), finished.get(), frameBytes);
        benchmark::DoNotOptimize(frame.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The decoder's share of a due tick: what is left of BM_DueTick is the hand-over to Image1.
void BM_ReadFrameFileOnly(benchmark::State& state)
{
    for (auto _ : state) {
        flimbrel::bmp::Frame frame = flimbrel::bmp::readFrameFile(framePath());
        benchmark::DoNotOptimize(frame.pixels.get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_ReadFrameFileOnly)->Unit(benchmark::kMillisecond);

void BM_StockQPixmapQLabel(benchmark::State& state)
{
    // QPixmap(path) would otherwise be served from Qt's pixmap cache; a due tick reads afresh.
    QPixmapCache::setCacheLimit(0);
    QLabel label;
    const QString path = QString::fromStdString(framePath());
    for (auto _ : state) {
        QPixmap pixmap(path);
        label.setPixmap(pixmap);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_StockQPixmapQLabel)->Unit(benchmark::kMillisecond);

struct RunTime {
    double wall = -1;
    double cpu = -1;
};

// Runs ffmpeg on one thread, decoding the file `frames` times (the image demuxer reads it
// afresh for each) into 32-bit BGRA that is thrown away.
RunTime ffmpegRun(const std::string& ffmpeg, int frames)
{
    const std::string command =
        "'" + ffmpeg + "' -loglevel error -threads 1 -filter_threads 1 -f image2 -loop 1 -i '" + framePath() +
        "' -frames:v " + std::to_string(frames) + " -f rawvideo -pix_fmt bgra -y /dev/null";
    const double cpuStart = flimbrel::bench::cpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            flimbrel::bench::cpuSeconds(RUSAGE_CHILDREN) - cpuStart};
}

// ffmpeg's time a frame: the difference of a long and a short run, so that its start-up
// does not count. Its CPU time a frame (counter cpu_ms) is the fairer figure on a busy machine.
void BM_FfmpegOneThreadTo32Bit(benchmark::State& state)
{
    const std::string ffmpeg = QStandardPaths::findExecutable("ffmpeg").toStdString();
    if (ffmpeg.empty()) {
        state.SkipWithError("ffmpeg is not installed: the ffmpeg row is skipped");
        return;
    }
    constexpr int kShort = 20;
    constexpr int kLong = 220;
    double cpu = 0;
    for (auto _ : state) {
        const RunTime shortRun = ffmpegRun(ffmpeg, kShort);
        const RunTime longRun = ffmpegRun(ffmpeg, kLong);
        if (shortRun.wall < 0 || longRun.wall < 0) {
            state.SkipWithError("ffmpeg failed: the ffmpeg row is skipped");
            return;
        }
        state.SetIterationTime((longRun.wall - shortRun.wall) / (kLong - kShort));
        cpu += (longRun.cpu - shortRun.cpu) / (kLong - kShort);
    }
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_FfmpegOneThreadTo32Bit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char* argv[])
{
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
