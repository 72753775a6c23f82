/*
 * Measures what a change of frame size costs, in process CPU time and minor page faults.
 * runAlternatingSizes makes a small and a large 24-bit file, sends them through one Player in
 * several orders and collects the samples of each order in Figures of its own, which printRow
 * reduces to medians and ratios. The order of calls is the experiment: what the Player showed
 * before decides which memory the next step finds, so warm-up steps pass null Figures and a
 * restart comes before each first-of-a-list sample.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bench_frames.h"
#include "bmp/frame_file.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "comparison.h"
#include "cpu_clock.h"

namespace flimbrel::bmp::bench {
namespace {

// A running total for the whole process, all threads included, so only the difference between two
// readings means something.
long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Both lists grow together, one entry a measured step.
struct Figures {
    std::vector<double> ms;
    std::vector<double> faults;
};

// Measures `step` into `figures`: CPU and minor faults.
template <typename Step>
void measure(Figures* figures, Step step)
{
    const double start = processCpuMs();
    const long faults = minorFaults();
    step();
    // With null figures the step has still run and left its memory behind; only the sample is
    // dropped. Warm-up steps rely on this.
    if (figures != nullptr) {
        figures->ms.push_back(processCpuMs() - start);
        figures->faults.push_back(static_cast<double>(minorFaults() - faults));
    }
}

// Stands where decodeFrom takes the size from which to split the work: no frame reaches it, so
// decoding stays on the calling thread.
constexpr std::size_t oneThread = std::numeric_limits<std::size_t>::max();

// A player's step: the frame shown before goes back, the next one is decoded. Both count,
// as giving memory back is part of what a change of size costs.
class Player {
public:
    void show(const std::vector<std::uint8_t>& file, Figures* figures)
    {
        measure(figures, [&] {
            // Assigning the decoded frame directly would keep the old one alive until the decode
            // was over, and its memory could not serve the new one.
            shown_ = {};
            MemorySource source(file);
            shown_ = decodeFrom(source, bestAvailable, oneThread);
        });
    }
    // As the window plays a file: opened ahead on a thread of its own (`opening`), decoded
    // when due (`decoding`).
    void showFile(const std::string& path, Figures* opening, Figures* decoding)
    {
        // Lives across both measurements, and is destroyed after them, so closing the file counts
        // in neither.
        std::optional<FrameFile> file;
        measure(opening, [&] { file.emplace(FrameFile::open(path)); });
        measure(decoding, [&] {
            shown_ = {};
            shown_ = file->decode();
        });
    }
    // A new list: nothing shown, no spare.
    void restart()
    {
        // The frame goes first because its memory returns to the spare; the other way round, that
        // memory would survive the restart.
        shown_ = {};
        dropSpare();
    }

private:
    Frame shown_;
};

// Divides median by median: 3.0 ms against 2.0 ms alone prints 1.50. The two `Alone` sets need
// samples, since the median of an empty list is 0 and would be the divisor.
void printRow(const char* pattern, const Figures& small, const Figures& large, const Figures& smallAlone,
              const Figures& largeAlone)
{
    std::printf("| %s | %.3f (%.0f faults) | %.2f | %.3f (%.0f faults) | %.2f |\n", pattern, median(small.ms),
                median(small.faults), median(small.ms) / median(smallAlone.ms), median(large.ms),
                median(large.faults), median(large.ms) / median(largeAlone.ms));
}

}  // namespace

int runAlternatingSizes(int rounds)
{
    const auto small = makeRgb24File(1920, 1080);
    const auto large = makeRgb24File(3840, 2160);
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flimbrel-sizes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string smallPath = (folder / "small.bmp").string();
    const std::string largePath = (folder / "large.bmp").string();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the first showFile.
    for (const auto& [path, bytes] : {std::pair{smallPath, &small}, std::pair{largePath, &large}})
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    Figures sameSmall, sameLarge, alternatingSmall, alternatingLarge, firstSmall, firstLarge;
    Figures fileSmall, fileLarge, openedSmall, openedLarge, decodedSmall, decodedLarge;
    Player player;
    // Every round goes through all the orders, so a slow spell of the machine is spread over them.
    // 41 rounds give 123 samples for each repeated or alternating size, but 41 for each first
    // frame.
    for (int round = 0; round < rounds; ++round) {
        // The first of each run may follow a change of size: left out.
        player.show(small, nullptr);
        for (int i = 0; i < 3; ++i)
            player.show(small, &sameSmall);
        player.show(large, nullptr);
        for (int i = 0; i < 3; ++i)
            player.show(large, &sameLarge);
        // Needs no warm-up: the last frame shown was large, so even the first small one follows a
        // change of size.
        for (int i = 0; i < 3; ++i) {
            player.show(small, &alternatingSmall);
            player.show(large, &alternatingLarge);
        }
        player.restart();
        player.show(small, &firstSmall);
        player.restart();
        player.show(large, &firstLarge);
        player.showFile(smallPath, nullptr, nullptr);
        // Opening is not recorded here, so these figures hold decoding alone and can be the base
        // for the file table.
        for (int i = 0; i < 3; ++i)
            player.showFile(smallPath, nullptr, &fileSmall);
        player.showFile(largePath, nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            player.showFile(largePath, nullptr, &fileLarge);
        player.restart();
        player.showFile(smallPath, &openedSmall, &decodedSmall);
        player.restart();
        player.showFile(largePath, &openedLarge, &decodedLarge);
    }
    player.restart();
    std::filesystem::remove_all(folder);
    std::printf(
        "24-bit frames from memory, one decoding thread; medians of %d rounds: CPU ms a frame "
        "(the shown one given back and the next decoded), minor page faults, and against "
        "the same size over and over\n\n",
        rounds);
    std::printf(
        "| frames | 1920 × 1080 | × same size | 3840 × 2160 | × same size |\n|---|---|---|---|---|\n");
    printRow("one size", sameSmall, sameLarge, sameSmall, sameLarge);
    printRow("alternating", alternatingSmall, alternatingLarge, sameSmall, sameLarge);
    printRow("first of a list", firstSmall, firstLarge, sameSmall, sameLarge);
    std::printf(
        "\nThe same from warm files, as the window plays them: each opened ahead (on a thread of "
        "its own there), then decoded, on two threads from 2 million pixels on\n\n");
    std::printf(
        "| frames | 1920 × 1080 | × same size | 3840 × 2160 | × same size |\n|---|---|---|---|---|\n");
    printRow("one size: decoding", fileSmall, fileLarge, fileSmall, fileLarge);
    printRow("first of a list: decoding", decodedSmall, decodedLarge, fileSmall, fileLarge);
    // The base is still the repeated decoding, so this ratio tells how large opening is beside a
    // decode of the same size.
    printRow("first of a list: opening, ahead", openedSmall, openedLarge, fileSmall, fileLarge);
    return 0;
}

}  // namespace flimbrel::bmp::bench
