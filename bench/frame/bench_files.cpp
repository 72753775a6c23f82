#include "bench/frame/bench_files.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::bench {

std::string writePatternBmp(const std::string& folder, const std::string& name, int width, int height,
                            unsigned seed)
{
    bmp::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint32_t>((i * 2654435761u + std::size_t{seed} * 40503u) & 0xffffffu);
    const std::vector<std::uint8_t> bytes = bmp::writeBmp(layout, values);
    std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace flimbrel::bench
