/*
 * Decodes a BMP file into 32-bit BGRA pixels through Wuffs' C interface. State keeps the decoder's
 * memory and its work buffer from one call to the next, so repeated decodes need few allocations,
 * but one object cannot serve two threads at once. Each call initialises the decoder, reads the
 * image's configuration, sets the output format and decodes one frame; every step needs what the
 * one before left in the decoder and the source.
 */
#include "wuffs_reference.h"

// The declarations only, for the modules the benchmark uses; wuffs_implementation.c holds
// the code.
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__BMP
#include <wuffs-v0.4.c>

namespace flimbrel::bmp::bench {

struct WuffsReference::State {
    // Raw bytes, because the decoder's type is opaque here and its size is known only from a call.
    std::unique_ptr<std::uint8_t[]> decoder = std::make_unique<std::uint8_t[]>(sizeof__wuffs_bmp__decoder());
    std::vector<std::uint8_t> workBuffer;
};

WuffsReference::WuffsReference() : state_(std::make_unique<State>()) {}

// Defined here, where State is complete, as unique_ptr needs that to delete it.
WuffsReference::~WuffsReference() = default;

std::string WuffsReference::decode(std::span<const std::uint8_t> file, std::vector<std::uint32_t>& pixels)
{
    auto* decoder = reinterpret_cast<wuffs_bmp__decoder*>(state_->decoder.get());
    // A decoder decodes one image; initialising it again is how Wuffs' own benchmarks reuse it.
    wuffs_base__status status =
        wuffs_bmp__decoder__initialize(decoder, sizeof__wuffs_bmp__decoder(), WUFFS_VERSION,
                                       WUFFS_INITIALIZE__LEAVE_INTERNAL_BUFFERS_UNINITIALIZED);
    if (status.repr != nullptr)
        return status.repr;
    // Wuffs reads through a non-const buffer but does not write to a reader.
    wuffs_base__io_buffer source =
        wuffs_base__ptr_u8__reader(const_cast<std::uint8_t*>(file.data()), file.size(), true);
    wuffs_base__image_config config{};
    status = wuffs_bmp__decoder__decode_image_config(decoder, &config, &source);
    if (status.repr != nullptr)
        return status.repr;
    const std::uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
    const std::uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);
    // Replaces the file's own pixel format with four bytes a pixel, to match the uint32_t elements
    // written below.
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    // Widened before multiplying: 65536 × 65536 would wrap to 0 in 32 bits.
    const std::size_t count = std::size_t{width} * height;
    // A vector of the right size keeps its old pixels and skips the zeroing, as the frame is
    // written over them.
    if (pixels.size() != count)
        pixels.assign(count, 0);
    wuffs_base__pixel_buffer buffer{};
    status = wuffs_base__pixel_buffer__set_from_slice(
        &buffer, &config.pixcfg,
        wuffs_base__make_slice_u8(reinterpret_cast<std::uint8_t*>(pixels.data()),
                                  count * sizeof(std::uint32_t)));
    if (status.repr != nullptr)
        return status.repr;
    const std::uint64_t workLength = wuffs_bmp__decoder__workbuf_len(decoder).max_incl;
    // Only ever grows, so a smaller image after a larger one allocates nothing here.
    if (state_->workBuffer.size() < workLength)
        state_->workBuffer.resize(static_cast<std::size_t>(workLength));
    status = wuffs_bmp__decoder__decode_frame(
        decoder, &buffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
        wuffs_base__make_slice_u8(state_->workBuffer.data(), state_->workBuffer.size()), nullptr);
    // A null repr means success. After an error, `pixels` may already be resized or partly
    // written.
    return status.repr != nullptr ? status.repr : "";
}

}  // namespace flimbrel::bmp::bench
