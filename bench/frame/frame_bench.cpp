// One due tick's cost for a 1920 × 1080 24-bit BMP already in the page cache: our path
// (open, read, decode, hand to Image1) beside the floor (read the file, copy a finished frame)
// and the stock path (QPixmap from the file, set on a QLabel). Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/frame/bench_files.h"
#include "ui/frame_display.h"
#include "ui/frame_image.h"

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
