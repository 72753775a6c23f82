// flimbrel-make-demo DIR: writes a short looping animation (a ball circling over a
// gradient) as frame01.bmp ... frame24.bmp, each frame in another BMP variant we read,
// so that a new user has something to load at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace {

using flimbrel::bmp::BmpLayout;
using flimbrel::bmp::InfoHeader;
using flimbrel::bmp::Storage;

constexpr std::size_t kWidth = 320;
constexpr std::size_t kHeight = 240;
constexpr int kFrames = 24;

struct Variant {
    const char* name;
    int bitsPerPixel;
    Storage storage;
    bool topDown;
    int gradientLevels;  // palette variants need few colours
    int ballShades;
};

const Variant kVariants[] = {
    {"24-bit", 24, Storage::Plain, false, 240, 32},
    {"8-bit", 8, Storage::Plain, false, 200, 32},
    {"RLE8", 8, Storage::RunLength, false, 200, 32},
    {"4-bit", 4, Storage::Plain, false, 11, 4},
    {"16-bit 5-6-5", 16, Storage::BitFields, false, 240, 32},
    {"24-bit top-down", 24, Storage::Plain, true, 240, 32},
};

std::uint32_t rgb(double r, double g, double b)
{
    auto c = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

double quantise(double t, int levels) { return std::floor(t * (levels - 1) + 0.5) / (levels - 1); }

// One frame as 0xRRGGBB, top row first.
std::vector<std::uint32_t> render(int frame, const Variant& v)
{
    const double angle = 2 * std::numbers::pi * frame / kFrames;
    const double cx = kWidth / 2.0 + 100 * std::cos(angle);
    const double cy = kHeight / 2.0 + 70 * std::sin(angle);
    const double radius = 26;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (std::size_t y = 0; y < kHeight; ++y) {
        const double t = quantise(static_cast<double>(y) / (kHeight - 1), v.gradientLevels);
        const std::uint32_t sky = rgb(40 + 120 * t, 70 + 60 * t, 160 - 40 * t);
        for (std::size_t x = 0; x < kWidth; ++x) {
            const double dx = static_cast<double>(x) + 0.5 - cx, dy = static_cast<double>(y) + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            std::uint32_t colour = sky;
            if (d < radius) {
                // Lit from the top left: brighter towards the highlight.
                const double hx = dx + radius / 3, hy = dy + radius / 3;
                const double light = 1 - std::sqrt(hx * hx + hy * hy) / (1.6 * radius);
                const double s = quantise(std::clamp(light, 0.0, 1.0), v.ballShades);
                colour = rgb(180 + 75 * s, 60 + 120 * s, 30 + 60 * s);
            }
            pixels[y * kWidth + x] = colour;
        }
    }
    return pixels;
}

// Turns 0xRRGGBB pixels into what the writer stores for the variant.
std::vector<std::uint32_t> storedValues(const std::vector<std::uint32_t>& pixels, const Variant& v,
                                        BmpLayout& layout)
{
    if (v.bitsPerPixel == 24)
        return pixels;
    std::vector<std::uint32_t> values;
    values.reserve(pixels.size());
    if (v.bitsPerPixel == 16) {
        layout.masks = {0xF800, 0x07E0, 0x001F};
        for (auto p : pixels)
            values.push_back(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F));
        return values;
    }
    std::map<std::uint32_t, std::uint32_t> indexOf;
    for (auto p : pixels) {
        auto [it, added] = indexOf.emplace(p, static_cast<std::uint32_t>(layout.palette.size()));
        if (added)
            layout.palette.push_back(p);
        values.push_back(it->second);
    }
    if (layout.palette.size() > (1u << v.bitsPerPixel)) {
        std::fprintf(stderr, "%s: %zu colours do not fit\n", v.name, layout.palette.size());
        std::exit(1);
    }
    layout.coloursUsed = static_cast<std::uint32_t>(layout.palette.size());
    return values;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: flimbrel-make-demo DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int frame = 0; frame < kFrames; ++frame) {
        const Variant& v = kVariants[static_cast<std::size_t>(frame) % std::size(kVariants)];
        BmpLayout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        layout.header = InfoHeader::Info40;
        layout.bitsPerPixel = v.bitsPerPixel;
        layout.storage = v.storage;
        layout.topDown = v.topDown;
        const auto values = storedValues(render(frame, v), v, layout);
        const auto bytes = flimbrel::bmp::writeBmp(layout, values);

        char name[32];
        std::snprintf(name, sizeof name, "/frame%02d.bmp", frame + 1);
        std::ofstream out(dir + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
            return 1;
        }
    }
    return 0;
}
