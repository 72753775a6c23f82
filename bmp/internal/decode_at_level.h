#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bmp/decoder.h"
#include "bmp/internal/header.h"
#include "bmp/internal/pixel_allocation.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {

// decode, with row converters of at most the given level: how tests and the fuzzer reach
// every level on one machine.
Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most);

class ByteSource;

// Frames of this many pixels or more have their rows converted on two threads.
constexpr std::size_t splitRowsFrom = 2'000'000;

// The stages behind decode and readFrameFile, over any source of bytes. Tests choose
// `splitFrom` to reach both the one-thread and the two-thread row conversion.
Frame decodeFrom(ByteSource& source, ConverterLevel most, std::size_t splitFrom = splitRowsFrom);

// The memory a frame's pixels go to, chosen from its header before a row is read: the spare,
// or fresh zeroed pages for a file that holds too few of its rows to be worth clearing after.
PixelAllocation reservePixels(const ImageHeader& header, std::uint64_t sizeHint);

// Readies the memory reservePixels will take, faulting its pages in on the calling thread,
// where no frame memory that would serve it exists: for a thread ahead of the frame.
void prepareMemory(const ImageHeader& header, std::uint64_t sizeHint);

// Reads and converts the pixel data into the reserved memory; rows the data does not reach
// are zero. Stops early, leaving the frame unfinished, once `cancel` is set.
void decodePixels(ByteSource& source, const ImageHeader& header, PixelAllocation& memory, ConverterLevel most,
                  std::size_t splitFrom, const CancelFlag* cancel);

bool cancelled(const CancelFlag* cancel);

// readFrameFile, splitting the row conversion from the given number of pixels: how the
// benchmarks weigh one thread against two.
Frame readFrameFileSplitFrom(const std::string& path, std::size_t splitFrom);

}  // namespace flimbrel::bmp
