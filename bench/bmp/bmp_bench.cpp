// Decode/<variant>/<decoder>: 1920 × 1080 photo-like frames decoded from memory by our
// decoder, Wuffs' (when the build has it), Qt's (converted to Format_RGB32, which a display
// needs) and stb_image's, and Decode/<variant>/floor: allocating and copying a finished frame,
// the least any decoder does. `bmp_bench compare` and `bmp_bench alternating` measure
// otherwise: see comparison.h.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_frames.h"
#include "bmp/decoder.h"
#include "comparison.h"

#ifdef FLIMBREL_BENCH_QT
#include <QImage>
#endif
#ifdef FLIMBREL_BENCH_WUFFS
#include "wuffs_reference.h"
#endif

namespace flimbrel::bmp::bench {
namespace {

// Called after the loop, when the iteration count is final. The rate counts bytes of the encoded
// file, not of the pixels, so it compares decoders within a variant but not across variants: a
// 1-bit file is far smaller than a 24-bit one of the same picture.
void setBytes(benchmark::State& state, const BenchFile& file)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.bytes.size()));
}

void decodeFlimbrel(benchmark::State& state, const BenchFile& file)
{
    for (auto _ : state) {
        // The frame is destroyed inside the loop, so giving its memory back is timed too.
        Frame frame = decode(file.bytes);
        benchmark::DoNotOptimize(frame.pixels.get());
        // Makes the compiler treat the pixels as read by someone, so that it cannot drop the
        // writes.
        benchmark::ClobberMemory();
    }
    setBytes(state, file);
}

#ifdef FLIMBREL_BENCH_WUFFS
void decodeWuffs(benchmark::State& state, const BenchFile& file)
{
    // The decoder and the pixel vector outlive the iterations, so their buffers are allocated in
    // the first one and used again after it.
    WuffsReference wuffs;
    std::vector<std::uint32_t> pixels;
    for (auto _ : state) {
        const std::string error = wuffs.decode(file.bytes, pixels);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, file);
}
#endif

#ifdef FLIMBREL_BENCH_QT
void decodeQt(benchmark::State& state, const BenchFile& file)
{
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(file.bytes.data(), static_cast<int>(file.bytes.size()), "BMP")) {
            state.SkipWithError("Qt cannot read this variant");
            break;
        }
        // Inside the timed part, since a display could not take the image without it.
        QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(rgb.constBits());
        benchmark::ClobberMemory();
    }
    setBytes(state, file);
}
#endif

// Decodes the whole file once to learn whether stb_image takes the variant, so that main can leave
// out a benchmark that would measure only a refusal. The 4 asks for four channels whatever the
// file holds, as decodeStb does.
bool stbReads(const BenchFile& file)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &w, &h, &n, 4);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

// stb gives RGBA bytes; turning them into the display's BGRA order is not counted.
void decodeStb(benchmark::State& state, const BenchFile& file)
{
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
        stbi_image_free(pixels);
    }
    setBytes(state, file);
}

void copyFloor(benchmark::State& state, const BenchFile& file)
{
    // The size is taken from the constants, not from the frame, so `file` must have
    // makeBenchFiles' default size: 2,073,600 pixels, or 8,294,400 bytes to copy.
    const std::size_t count = static_cast<std::size_t>(frameWidth) * frameHeight;
    // Decoded once, outside the loop: only allocation, copy and release are timed.
    const Frame finished = decode(file.bytes);
    for (auto _ : state) {
        // Leaves the memory unset; make_unique would zero it first and add a second pass over the
        // frame to the floor.
        auto copy = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        std::memcpy(copy.get(), finished.pixels.get(), count * 4);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    setBytes(state, file);
}

}  // namespace
}  // namespace flimbrel::bmp::bench

// The two modes of our own are handled before the benchmark library sees the arguments, so their
// round counts and variant names never reach its option check.
int main(int argc, char** argv)
{
    using namespace flimbrel::bmp::bench;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "compare" || mode == "alternating") {
        // atoi gives 0 for text that is no number, so `compare rgb24` ends in the usage message:
        // variants need a round count before them.
        const int rounds = argc > 2 ? std::atoi(argv[2]) : 41;
        // Without a round there would be no samples to take medians of.
        if (rounds < 1) {
            std::fprintf(stderr,
                         "usage: bmp_bench compare [ROUNDS [VARIANT...]] | alternating [ROUNDS] | "
                         "[benchmark options]\n");
            return 2;
        }
        // min keeps the start of the range within argv: `compare` alone has argc 2 and gives an
        // empty list, which means every variant, while `compare 41 rgb24 pal8` passes the last
        // two.
        return mode == "compare"
                   ? runComparison(rounds, std::vector<std::string>(argv + std::min(argc, 3), argv + argc))
                   : runAlternatingSizes(rounds);
    }
    static const std::vector<BenchFile> files = makeBenchFiles();
    for (const BenchFile& file : files) {
        const std::string prefix = "Decode/" + file.variant + "/";
        benchmark::RegisterBenchmark((prefix + "flimbrel").c_str(), decodeFlimbrel, file)
            ->Unit(benchmark::kMicrosecond);
#ifdef FLIMBREL_BENCH_WUFFS
        benchmark::RegisterBenchmark((prefix + "wuffs").c_str(), decodeWuffs, file)
            ->Unit(benchmark::kMicrosecond);
#endif
#ifdef FLIMBREL_BENCH_QT
        benchmark::RegisterBenchmark((prefix + "qt").c_str(), decodeQt, file)->Unit(benchmark::kMicrosecond);
#endif
        // Tried here, before registration, so a variant stb_image refuses has no stb line in the
        // results.
        if (stbReads(file))
            benchmark::RegisterBenchmark((prefix + "stb").c_str(), decodeStb, file)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((prefix + "floor").c_str(), copyFloor, file)
            ->Unit(benchmark::kMicrosecond);
    }
    // Takes the options it knows out of argv, so whatever is left for the next check is a mistake.
    // The benchmarks must be registered before the run below.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
