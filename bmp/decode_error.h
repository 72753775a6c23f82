#pragma once

#include <cstdint>
#include <string>

#include "error/exception.h"

namespace flimbrel::bmp {

// Why a frame file could not be decoded. The user reads only the text ("Stream read error"
// or "Bitmap image is not valid"); the kind tells a broken file from a well-formed one that
// this decoder does not read, so tests and the fuzzer can check which it was.
class DecodeError : public Exception {
public:
    enum class Kind : std::uint8_t { BadFile, NotSupported, OutOfMemory };

    DecodeError(Kind kind, std::string message) : Exception(std::move(message)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

}  // namespace flimbrel::bmp
