#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace flimbrel::bmp::bench {

// Wuffs' BMP decoder, the reference our decoder is measured against. Built only when the
// build is told where Wuffs' release is (FLIMBREL_WUFFS_DIR); never part of the program.
class WuffsReference {
public:
    WuffsReference();
    WuffsReference(const WuffsReference&) = delete;
    WuffsReference& operator=(const WuffsReference&) = delete;
    ~WuffsReference();

    // Decodes a whole file into `pixels`, asking Wuffs for BGRA (0xAARRGGBB, as our frames
    // are), resized only when the frame's size changes so that the memory stays warm as a
    // player's would. Returns Wuffs' error text, empty when it decoded the frame.
    std::string decode(std::span<const std::uint8_t> file, std::vector<std::uint32_t>& pixels);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace flimbrel::bmp::bench
