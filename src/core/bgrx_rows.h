// Rows of 32-bit pixels in the screen's usual format (blue, green, red and
// an unused byte) made into rows of 24-bit pixels: the conversion of every
// capture of a 32-bit display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace core {

// Writes the 3 * width bytes of the 24-bit row.
using BgrxToBgr = void (*)(const std::uint8_t* source, std::uint8_t* target, std::size_t width);

// The portable kernel.
void CopyBgrxToBgr(const std::uint8_t* source, std::uint8_t* target, std::size_t width);

// The fastest kernel this processor runs.
BgrxToBgr ChooseBgrxToBgr();

// Pixels from `first` to the end of the row. Each is moved as one word
// whose last byte the next pixel overwrites; the last one as three bytes,
// so nothing is written past the row.
inline void CopyBgrxPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t first, std::size_t width) {
    if (first >= width) return;
    for (std::size_t x = first; x + 1 < width; ++x) std::memcpy(target + 3 * x, source + 4 * x, 4);
    std::memcpy(target + 3 * (width - 1), source + 4 * (width - 1), 3);
}

}  // namespace core
