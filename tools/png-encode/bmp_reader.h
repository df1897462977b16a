// Reads Windows BMP files into an in-memory device-independent bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory_dib.h"
#include "core/sysutils.h"

namespace bmp {

// A file that is not a BMP this reader accepts; the message is one line.
class EBmpError : public core::Exception {
    using core::Exception::Exception;
};

// Where a BMP file keeps its pixels, and in which format.
struct BmpLayout {
    core::DibFormat format;
    std::uint64_t pixelOffset = 0;  // of the first stored row

    // Where the stored bytes of image row y (0 = the top row) start.
    std::uint64_t StoredRowOffset(int y) const;
};

// The headers of every file this reader accepts lie within its first
// HeaderBytes bytes: the file header, the largest info header and a full
// colour table.
inline constexpr std::size_t HeaderBytes = 14 + 124 + 256 * 4;

// Parses the headers from the first bytes of a file of `fileSize` bytes
// (all of them, or at least HeaderBytes) and checks that the file holds
// every row. Raises EBmpError as ReadBmp does.
BmpLayout ReadBmpLayout(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Parses a whole BMP file: BITMAPINFOHEADER and its V2 to V5 extensions,
// uncompressed or bit-field pixels of 1, 4, 8, 16, 24 or 32 bits, either
// row order. Every size is checked against the bytes given before it is
// used, so any input either yields a bitmap or raises EBmpError.
core::MemoryDib ReadBmp(std::span<const std::uint8_t> file);

}  // namespace bmp
