// A device-independent bitmap held in memory, usable wherever a device
// bitmap is expected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/graphics.h"

namespace core {

struct DibFormat {
    std::int32_t width = 0;
    std::int32_t height = 0;      // negative: rows stored top-down
    std::uint16_t bitCount = 24;  // 1, 4, 8, 16, 24 or 32
    // Channel masks of 16- and 32-bit pixels; all zero means the plain
    // layouts (5-5-5 for 16 bits, 8-8-8 with an unused byte for 32 bits).
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    // Colour table of 1-, 4- and 8-bit bitmaps; may hold fewer than 2^bitCount entries.
    std::vector<RGBQuad> colors;
};

// Clears what follows the first `usedBits` bits of a row of `stride` bytes:
// the unused bits of its last pixel byte and the padding.
void ClearRowTail(std::uint8_t* row, std::uint64_t usedBits, std::size_t stride);

// Hands out image row y (0 = the top row) of a bitmap, as stored: from
// memory, or read into `scratch` (one stored row's bytes) and returned
// there. Null when the row cannot be had.
using StoredRowSource = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;

// GetDIBits of a bitmap of `format` whose rows come from `rows`: converts
// scan lines into `bits` as DeviceBitmap::GetDIBits describes. A row that
// needs no conversion is asked for with its place in `bits` as the scratch,
// so a source that reads rows lands them there at once. Within each row
// only the pixels are kept: padding and unused bits end up zero.
int ConvertDibRows(const DibFormat& format, int startScan, int scanLines, void* bits, BitmapInfo& info,
                   const StoredRowSource& rows);

class MemoryDib : public DeviceBitmap {
public:
    // Makes a bitmap of zero pixels. Raises EConvertError for an unsupported
    // format and EOutOfMemory when the pixels would not fit in memory.
    explicit MemoryDib(DibFormat format);

    // Bytes per stored row: the bits of one row, padded to whole 32-bit words.
    static std::uint64_t RowBytes(std::int64_t width, int bitCount);

    const DibFormat& Format() const noexcept { return FFormat; }
    std::size_t Stride() const noexcept { return FStride; }
    int Height() const noexcept { return FFormat.height < 0 ? -FFormat.height : FFormat.height; }

    // The stored bytes of image row y, where row 0 is the top row.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;

    BitmapRecord Record() const override;
    int GetDIBits(int startScan, int scanLines, void* bits, BitmapInfo& info) const override;

private:
    DibFormat FFormat;
    std::size_t FStride;
    std::vector<std::uint8_t> FBits;
};

}  // namespace core
