#include "comparison.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench_frames.h"
#include "bmp/frame_file.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "cpu_clock.h"

#ifdef FLIMBREL_BENCH_QT
#include <QImage>
#endif
#ifdef FLIMBREL_BENCH_WUFFS
#include "wuffs_reference.h"
#endif

namespace flimbrel::bmp::bench {
namespace {

// Decoding runs on the one calling thread, as the others' does.
constexpr std::size_t oneThread = std::numeric_limits<std::size_t>::max();

struct Input {
    const BenchFile* file;
    std::string path;  // the same bytes on disk
};

// One decoder under test. The last frame is kept until the next is decoded, so it can be
// checked, and each frees its memory the way it does in use.
class Contender {
public:
    virtual ~Contender() = default;
    virtual const char* name() const = 0;
    // Returns an error text, empty on success.
    virtual std::string decode(const Input& input, bool fromFile) = 0;
    virtual std::span<const std::uint32_t> pixels() const = 0;
};

class FlimbrelContender final : public Contender {
public:
    const char* name() const override { return "flimbrel"; }
    std::string decode(const Input& input, bool fromFile) override
    {
        frame_ = {};  // back to the spare first, as a player hands its old frame back
        if (fromFile) {
            frame_ = readFrameFileSplitFrom(input.path, oneThread);
        } else {
            MemorySource source(input.file->bytes);
            frame_ = decodeFrom(source, bestAvailable, oneThread);
        }
        return "";
    }
    std::span<const std::uint32_t> pixels() const override
    {
        return {frame_.pixels.get(),
                static_cast<std::size_t>(frame_.width) * static_cast<std::size_t>(frame_.height)};
    }

private:
    Frame frame_;
};

#ifdef FLIMBREL_BENCH_WUFFS
// Reads a whole file into `into`, whose memory is kept from one call to the next.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    bool done = ::fstat(fd, &info) == 0;
    if (done) {
        into.resize(static_cast<std::size_t>(info.st_size));
        done = ::pread(fd, into.data(), into.size(), 0) == static_cast<ssize_t>(into.size());
    }
    ::close(fd);
    return done;
}

class WuffsContender final : public Contender {
public:
    const char* name() const override { return "wuffs"; }
    std::string decode(const Input& input, bool fromFile) override
    {
        if (!fromFile)
            return wuffs_.decode(input.file->bytes, pixels_);
        if (!readWholeFile(input.path, bytes_))
            return "cannot read " + input.path;
        return wuffs_.decode(bytes_, pixels_);
    }
    std::span<const std::uint32_t> pixels() const override { return pixels_; }

private:
    WuffsReference wuffs_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint32_t> pixels_;
};
#endif

#ifdef FLIMBREL_BENCH_QT
// What a Qt program would do: read the file, then convert to the format a display takes.
class QtContender final : public Contender {
public:
    const char* name() const override { return "qt"; }
    std::string decode(const Input& input, bool fromFile) override
    {
        image_ = {};
        QImage read;
        const bool ok = fromFile ? read.load(QString::fromStdString(input.path), "BMP")
                                 : read.loadFromData(input.file->bytes.data(),
                                                     static_cast<int>(input.file->bytes.size()), "BMP");
        if (!ok)
            return "Qt cannot read it";
        image_ = read.convertToFormat(QImage::Format_RGB32);
        return "";
    }
    std::span<const std::uint32_t> pixels() const override
    {
        // Format_RGB32 rows are 4 × width bytes, so the image is one run of pixels.
        return {reinterpret_cast<const std::uint32_t*>(image_.constBits()),
                static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height())};
    }

private:
    QImage image_;
};
#endif

std::vector<std::unique_ptr<Contender>> contenders()
{
    std::vector<std::unique_ptr<Contender>> all;
    all.push_back(std::make_unique<FlimbrelContender>());
#ifdef FLIMBREL_BENCH_WUFFS
    all.push_back(std::make_unique<WuffsContender>());
#endif
#ifdef FLIMBREL_BENCH_QT
    all.push_back(std::make_unique<QtContender>());
#endif
    return all;
}

// "same", or how many pixels differ from ours and by how much a channel at most.
std::string agreement(std::span<const std::uint32_t> ours, std::span<const std::uint32_t> theirs)
{
    if (ours.size() != theirs.size())
        return "other size";
    std::size_t differ = 0;
    int most = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        ++differ;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((ours[i] >> shift) & 0xffu);
            const int b = static_cast<int>((theirs[i] >> shift) & 0xffu);
            most = std::max(most, std::abs(a - b));
        }
    }
    if (differ == 0)
        return "same";
    return std::to_string(differ) + " differ by up to " + std::to_string(most);
}

using Timings = std::map<std::string, std::map<std::string, std::vector<double>>>;  // variant, decoder

void printTable(const std::vector<Input>& inputs, const std::vector<std::unique_ptr<Contender>>& decoders,
                Timings& times, const std::map<std::string, std::string>& checks)
{
    std::printf("| variant |");
    for (const auto& d : decoders)
        std::printf(" %s |", d->name());
    std::printf(" flimbrel / wuffs | pixels against ours |\n|---|");
    for (std::size_t i = 0; i < decoders.size() + 2; ++i)
        std::printf("---|");
    std::printf("\n");
    for (const Input& input : inputs) {
        const std::string& variant = input.file->variant;
        std::printf("| %s |", variant.c_str());
        for (const auto& d : decoders) {
            const auto& values = times[variant][d->name()];
            if (values.empty())
                std::printf(" refused |");
            else
                std::printf(" %.3f |", median(values));
        }
        const auto& ours = times[variant]["flimbrel"];
        const auto& wuffs = times[variant]["wuffs"];
        if (!ours.empty() && !wuffs.empty())
            std::printf(" %.2f |", median(ours) / median(wuffs));
        else
            std::printf(" |");
        const auto check = checks.find(variant);
        std::printf(" %s |\n", check == checks.end() ? "" : check->second.c_str());
    }
}

// Decodes every input with every decoder, `rounds` times interleaved; prints the medians.
bool compareAt(int width, int height, int rounds, bool fromFile, const std::vector<Input>& inputs)
{
    auto decoders = contenders();
    // Enough frames a measurement that a clock tick is small beside it.
    const int repeats = width * height >= 4'000'000 ? 2 : 5;
    Timings times;
    std::map<std::string, std::string> checks;
    bool ok = true;
    // Each decoder checked once against ours before the rounds; one that refuses a file is
    // left out of that file's rounds.
    for (const Input& input : inputs) {
        std::string text;
        for (const auto& d : decoders) {
            const std::string error = d->decode(input, fromFile);
            if (!error.empty()) {
                text += std::string(text.empty() ? "" : ", ") + d->name() + ": " + error;
                continue;
            }
            times[input.file->variant][d->name()];
            if (d.get() != decoders.front().get()) {
                const std::string same = agreement(decoders.front()->pixels(), d->pixels());
                text += std::string(text.empty() ? "" : ", ") + d->name() + " " + same;
                // Channels of fewer than 8 bits are scaled by rounding here; Wuffs and Qt
                // repeat their high bits instead, one apart at most.
                ok = ok &&
                     (same == "same" || input.file->variant == "rgb16" || std::string(d->name()) == "qt");
            }
        }
        checks[input.file->variant] = text;
    }
    for (int round = 0; round < rounds; ++round) {
        for (const Input& input : inputs) {
            // Each takes its turn first: the one after another finds the file's bytes in the
            // cache, which it did not read itself.
            for (std::size_t turn = 0; turn < decoders.size(); ++turn) {
                const auto& d = decoders[(turn + static_cast<std::size_t>(round)) % decoders.size()];
                auto found = times[input.file->variant].find(d->name());
                if (found == times[input.file->variant].end())
                    continue;
                const double start = processCpuMs();
                for (int i = 0; i < repeats; ++i)
                    d->decode(input, fromFile);
                found->second.push_back((processCpuMs() - start) / repeats);
            }
        }
    }
    std::printf("\n%d × %d, %s: medians of %d rounds, CPU ms a frame\n\n", width, height,
                fromFile ? "from a warm file" : "from memory", rounds);
    printTable(inputs, decoders, times, checks);
    return ok;
}

}  // namespace

int runComparison(int rounds, const std::vector<std::string>& variants)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flimbrel-bmp-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        const std::vector<BenchFile> files = makeBenchFiles(width, height);
        std::vector<Input> inputs;
        for (const BenchFile& file : files) {
            if (!variants.empty() &&
                std::find(variants.begin(), variants.end(), file.variant) == variants.end())
                continue;
            const std::string path = (folder / (file.variant + ".bmp")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()),
                       static_cast<std::streamsize>(file.bytes.size()));
            inputs.push_back({&file, path});
        }
        ok = compareAt(width, height, rounds, false, inputs) && ok;
        ok = compareAt(width, height, rounds, true, inputs) && ok;
        dropSpare();
    }
    std::filesystem::remove_all(folder);
    if (!ok)
        std::printf("\nWuffs' pixels differ from ours.\n");
    return ok ? 0 : 1;
}

}  // namespace flimbrel::bmp::bench
