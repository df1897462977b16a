#include "core/memory_dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/bgrx_rows.h"
#include "core/sysutils.h"

namespace core {
namespace {

// One colour channel of a packed pixel, widened to 8 bits by repeating its bits.
struct Channel {
    explicit Channel(std::uint32_t mask)
        : FMask(mask),
          FShift(mask ? std::countr_zero(mask) : 0),
          FBits(std::popcount(mask)),
          FRepeats(FBits ? (8 + FBits - 1) / FBits : 0) {}

    std::uint8_t operator()(std::uint32_t pixel) const {
        if (FBits == 0) return 0;
        const std::uint32_t value = (pixel & FMask) >> FShift;
        if (FBits >= 8) return static_cast<std::uint8_t>(value >> (FBits - 8));
        std::uint32_t wide = 0;
        for (int i = 0; i < FRepeats; ++i) wide = (wide << FBits) | value;
        return static_cast<std::uint8_t>(wide >> (FRepeats * FBits - 8));
    }

private:
    std::uint32_t FMask;
    int FShift;
    int FBits;
    int FRepeats;
};

bool IsIndexed(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8; }

struct ChannelMasks {
    std::uint32_t red, green, blue;
};

// The masks a format stands for: its own, or when all are zero the plain
// layouts, 5-5-5 for 16 bits and 8-8-8 for 32 bits.
ChannelMasks MasksOf(const DibFormat& format) {
    if (format.redMask || format.greenMask || format.blueMask)
        return {format.redMask, format.greenMask, format.blueMask};
    if (format.bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    if (format.bitCount == 32) return {0xFF0000, 0x00FF00, 0x0000FF};
    return {0, 0, 0};
}

std::uint32_t ReadLittleEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Converts stored rows of a 16- or 32-bit bitmap, or an indexed one through
// its colour table, to blue, green, red bytes.
class RowConverter {
public:
    explicit RowConverter(const DibFormat& format) : RowConverter(format, MasksOf(format)) {}

    void operator()(const std::uint8_t* source, std::uint8_t* target) const {
        if (FPlain32)
            FPlain32(source, target, static_cast<std::size_t>(FFormat.width));
        else if (IsIndexed(FFormat.bitCount))
            LookUpIndexed(source, target);
        else
            ExtractChannels(source, target);
    }

private:
    RowConverter(const DibFormat& format, ChannelMasks masks)
        : FFormat(format),
          FRed(masks.red),
          FGreen(masks.green),
          FBlue(masks.blue),
          FPlain32(format.bitCount == 32 && masks.red == 0xFF0000 && masks.green == 0x00FF00 && masks.blue == 0x0000FF
                       ? ChooseBgrxToBgr()
                       : nullptr) {}

    void LookUpIndexed(const std::uint8_t* source, std::uint8_t* target) const {
        const int bits = FFormat.bitCount;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < FFormat.width; ++x, target += 3) {
            const unsigned shift = static_cast<unsigned>(8 - bits * (x % perByte + 1));
            const unsigned index = (source[x / perByte] >> shift) & mask;
            const RGBQuad color = index < FFormat.colors.size() ? FFormat.colors[index] : RGBQuad{};
            target[0] = color.rgbBlue;
            target[1] = color.rgbGreen;
            target[2] = color.rgbRed;
        }
    }

    void ExtractChannels(const std::uint8_t* source, std::uint8_t* target) const {
        const int bytes = FFormat.bitCount / 8;
        for (int x = 0; x < FFormat.width; ++x, source += bytes, target += 3) {
            const std::uint32_t pixel = ReadLittleEndian(source, bytes);
            target[0] = FBlue(pixel);
            target[1] = FGreen(pixel);
            target[2] = FRed(pixel);
        }
    }

    const DibFormat& FFormat;
    Channel FRed, FGreen, FBlue;
    BgrxToBgr FPlain32;  // the screen's usual format, when it is that
};

}  // namespace

void ClearRowTail(std::uint8_t* row, std::uint64_t usedBits, std::size_t stride) {
    const auto usedBytes = static_cast<std::size_t>((usedBits + 7) / 8);
    if (usedBits % 8 != 0) row[usedBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (usedBits % 8));
    std::memset(row + usedBytes, 0, stride - usedBytes);
}

std::uint64_t MemoryDib::RowBytes(std::int64_t width, int bitCount) {
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

MemoryDib::MemoryDib(DibFormat format) : FFormat(std::move(format)) {
    const int bits = FFormat.bitCount;
    if (!(IsIndexed(bits) || bits == 16 || bits == 24 || bits == 32))
        throw EConvertError(core::Format("Unsupported bitmap depth: %d bits per pixel", {std::int64_t{bits}}));
    if (FFormat.width < 0 || FFormat.height == std::numeric_limits<std::int32_t>::min())
        throw EConvertError("Invalid bitmap size");
    const ChannelMasks masks = MasksOf(FFormat);
    FFormat.redMask = masks.red;
    FFormat.greenMask = masks.green;
    FFormat.blueMask = masks.blue;
    const std::uint64_t stride = RowBytes(FFormat.width, bits);
    const std::uint64_t total = stride * static_cast<std::uint64_t>(Height());
    if (total > std::numeric_limits<std::size_t>::max() / 2) throw EOutOfMemory();
    FStride = static_cast<std::size_t>(stride);
    try {
        FBits.assign(static_cast<std::size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

std::uint8_t* MemoryDib::ScanLine(int y) { return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y)); }

const std::uint8_t* MemoryDib::ScanLine(int y) const {
    const int stored = FFormat.height < 0 ? y : Height() - 1 - y;
    return FBits.data() + static_cast<std::size_t>(stored) * FStride;
}

BitmapRecord MemoryDib::Record() const { return {FFormat.width, FFormat.height, FFormat.bitCount}; }

int MemoryDib::GetDIBits(int startScan, int scanLines, void* bits, BitmapInfo& info) const {
    return ConvertDibRows(FFormat, startScan, scanLines, bits, info,
                          [this](int y, std::uint8_t*) { return ScanLine(y); });
}

int ConvertDibRows(const DibFormat& format, int startScan, int scanLines, void* bits, BitmapInfo& info,
                   const StoredRowSource& rows) {
    const BitmapInfoHeader& header = info.bmiHeader;
    const int targetBits = header.biBitCount;
    const bool sameIndexed = IsIndexed(targetBits) && targetBits == format.bitCount;
    if (header.biWidth != format.width || !(targetBits == 24 || sameIndexed)) return 0;
    const int height = format.height < 0 ? -format.height : format.height;
    const int targetHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (startScan < 0 || scanLines < 0 || targetHeight != height || startScan > height) return 0;
    scanLines = std::min(scanLines, height - startScan);

    const bool asStored = targetBits == format.bitCount;
    const std::size_t targetStride = static_cast<std::size_t>(MemoryDib::RowBytes(format.width, targetBits));
    const std::uint64_t usedBits = std::uint64_t(format.width) * targetBits;
    std::vector<std::uint8_t> scratch(
        asStored ? 0 : static_cast<std::size_t>(MemoryDib::RowBytes(format.width, format.bitCount)));
    const RowConverter convert(format);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int line = 0; line < scanLines; ++line) {
        const int scan = startScan + line;
        const int y = header.biHeight > 0 ? height - 1 - scan : scan;
        std::uint8_t* target = out + static_cast<std::size_t>(line) * targetStride;
        const std::uint8_t* source = rows(y, asStored ? target : scratch.data());
        if (source == nullptr) return 0;
        if (!asStored)
            convert(source, target);
        else if (source != target)
            std::memcpy(target, source, targetStride);
        ClearRowTail(target, usedBits, targetStride);
    }
    if (sameIndexed) {
        for (std::size_t i = 0; i < 256; ++i)
            info.bmiColors[i] = i < format.colors.size() && i < (1u << targetBits) ? format.colors[i] : RGBQuad{};
    }
    return scanLines;
}

}  // namespace core
