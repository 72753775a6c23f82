/*
 * Searches by brute force for integer constants that reproduce scaleChannel in 16-bit arithmetic,
 * keeps them per channel width, and uses them to decide whether a set of masks qualifies.
 */
#include "bmp/internal/lane_scale.h"

#include "bmp/internal/pixel_format.h"

namespace flimbrel::bmp {
namespace {

LaneScale findLaneScale(int bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    for (int shift = 0; shift <= 8; ++shift) {
        const std::uint32_t ideal = (255u << shift) / max;
        for (std::uint32_t multiplier = ideal; multiplier <= ideal + 1; ++multiplier) {
            for (std::uint32_t add = 0; add < (1u << shift) || add == 0; ++add) {
                // The largest v gives the largest sum, so this keeps every lane from wrapping; a
                // bigger add would only overshoot further.
                if (max * multiplier + add > 0xffff)
                    break;
                bool exact = true;
                for (std::uint32_t v = 0; v <= max && exact; ++v)
                    exact = ((v * multiplier + add) >> shift) == scaleChannel(v, bits);
                if (exact)
                    return {static_cast<std::uint16_t>(multiplier), static_cast<std::uint16_t>(add), shift,
                            true};
            }
        }
    }
    return {};
}

}  // namespace

const LaneScale& laneScale(int bits)
{
    // Built once, on first use; entry 0 keeps `found` false.
    static const auto table = [] {
        std::array<LaneScale, 9> t{};
        for (int b = 1; b <= 8; ++b)
            t[static_cast<std::size_t>(b)] = findLaneScale(b);
        return t;
    }();
    return table[static_cast<std::size_t>(bits)];
}

bool fitsSixteenBitLanes(const std::array<ChannelMask, 3>& masks)
{
    for (const ChannelMask& m : masks) {
        // The width test comes first because the table ends at 8 bits; a channel of 0 bits passes
        // without a lookup.
        if (m.bits > 8 || m.mask > 0xffff || (m.bits > 0 && !laneScale(m.bits).found))
            return false;
    }
    return true;
}

}  // namespace flimbrel::bmp
