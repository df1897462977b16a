/*
 * ReadBmpLayout checks a BMP's header bytes in file order and builds a BmpLayout of pixel format
 * and pixel offset. It reads the signature and pixel offset, then the info header, whose
 * compression, planes, bit count and size are checked. Next come either the bit-field masks or the
 * colour table, and each of these steps returns where its data ends. That end must not pass the
 * pixel offset, and the file must hold every padded row after it. Every failure throws EBmpError
 * through Refuse with a one-line message. ReadBmp runs the same checks on a whole file in memory
 * and then copies the rows into a MemoryDib.
 */
#include "tools/png-encode/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace bmp {
namespace {

constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint64_t InfoHeaderOffset = FileHeaderSize;
// BITMAPINFOHEADER, and the V2, V3, V4 and V5 headers that extend it.
constexpr std::uint32_t AcceptedHeaderSizes[] = {40, 52, 56, 108, 124};
// The info header size of a plain BITMAPINFOHEADER.
constexpr std::uint32_t BasicHeaderSize = 40;
// The size of an OS/2 1.x header, refused with its own message.
constexpr std::uint32_t CoreHeaderSize = 12;
// The red, green and blue masks follow the first 40 header bytes: inside a
// V2 or later header, or after a plain BITMAPINFOHEADER.
constexpr std::uint64_t MaskOffset = InfoHeaderOffset + BasicHeaderSize;
// Three 32-bit masks: red, green, blue.
constexpr std::uint64_t MaskBytes = 12;
constexpr std::uint64_t ColorEntryBytes = 4;

enum Compression : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5 };

[[noreturn]] void Refuse(const std::string& message) { throw EBmpError(message); }

// Little-endian fields of the file; callers check the range with Has first.
class FileBytes {
public:
    explicit FileBytes(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

    std::uint64_t Size() const { return FBytes.size(); }
    // Compares count with the room left instead of adding offset and count, so a huge count cannot
    // wrap round and pass.
    bool Has(std::uint64_t offset, std::uint64_t count) const { return offset <= Size() && count <= Size() - offset; }
    const std::uint8_t* At(std::uint64_t offset) const { return FBytes.data() + offset; }

    std::uint16_t U16(std::uint64_t offset) const { return static_cast<std::uint16_t>(Value(offset, 2)); }
    std::uint32_t U32(std::uint64_t offset) const { return Value(offset, 4); }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(Value(offset, 4)); }

private:
    std::uint32_t Value(std::uint64_t offset, int bytes) const {
        std::uint32_t value = 0;
        // Bytes are taken from the last to the first, so bytes 34 12 read as 0x1234.
        for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | FBytes[offset + static_cast<std::uint64_t>(i)];
        return value;
    }

    std::span<const std::uint8_t> FBytes;
};

struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

// The pixel data offset is the 32-bit field at byte 10 of the file header.
std::uint32_t ReadPixelOffset(const FileBytes& file) {
    if (!file.Has(0, 2) || file.At(0)[0] != 'B' || file.At(0)[1] != 'M') Refuse("not a BMP file (no \"BM\" signature)");
    // Needs 18 bytes: the 14-byte file header plus the info header's size field.
    if (!file.Has(0, FileHeaderSize + 4)) Refuse("truncated BMP file: the file header is incomplete");
    return file.U32(10);
}

InfoHeader ReadInfoHeader(const FileBytes& file) {
    InfoHeader header;
    header.size = file.U32(InfoHeaderOffset);
    if (header.size == CoreHeaderSize) Refuse("OS/2 1.x BMP files (12-byte header) are not supported");
    if (std::ranges::find(AcceptedHeaderSizes, header.size) == std::end(AcceptedHeaderSizes))
        Refuse("unsupported BMP header size " + std::to_string(header.size));
    // The size is accepted before this check, so the range checked is one of the listed lengths.
    if (!file.Has(InfoHeaderOffset, header.size))
        Refuse("truncated BMP file: the " + std::to_string(header.size) + "-byte info header runs past the end");
    // Fields sit at fixed offsets from the info header's start, the same in every accepted header
    // size.
    header.width = file.I32(InfoHeaderOffset + 4);
    header.height = file.I32(InfoHeaderOffset + 8);
    header.planes = file.U16(InfoHeaderOffset + 12);
    header.bitCount = file.U16(InfoHeaderOffset + 14);
    header.compression = file.U32(InfoHeaderOffset + 16);
    header.colorsUsed = file.U32(InfoHeaderOffset + 32);
    return header;
}

void CheckPixelFormat(const InfoHeader& header) {
    const std::uint32_t compression = header.compression;
    if (compression == BI_RLE8 || compression == BI_RLE4) Refuse("RLE-compressed BMP files are not supported");
    if (compression == BI_JPEG || compression == BI_PNG) Refuse("BMP files holding JPEG or PNG data are not supported");
    if (compression != BI_RGB && compression != BI_BITFIELDS)
        Refuse("unsupported BMP compression " + std::to_string(compression));
    if (header.planes != 1) Refuse("invalid BMP: " + std::to_string(header.planes) + " colour planes (must be 1)");
    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Refuse("unsupported BMP bit count " + std::to_string(bits));
    if (compression == BI_BITFIELDS && bits != 16 && bits != 32)
        Refuse("invalid BMP: bit-field masks with " + std::to_string(bits) + " bits per pixel");
    // INT32_MIN is refused because its negation, used for top-down files, does not fit in 32 bits.
    if (header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min())
        Refuse("invalid BMP size " + std::to_string(header.width) + " x " + std::to_string(header.height));
}

void CheckMask(std::uint32_t mask, const char* channel, int bitCount) {
    const std::string name = std::string("the ") + channel + " bit-field mask";
    if (mask == 0) Refuse("invalid BMP: " + name + " is zero");
    // Shifting out the trailing zeros leaves the mask's run. It is contiguous only when run + 1 is
    // a power of two: 0x07E0 gives 0x3F, and 0x40 has one bit set, while 0x0510 gives 0x51, and
    // 0x52 does not. It is 64-bit, so a full 0xFFFFFFFF mask does not wrap to 0.
    const std::uint64_t run = std::uint64_t{mask} >> std::countr_zero(mask);
    if (!std::has_single_bit(run + 1)) Refuse("invalid BMP: " + name + " is not contiguous");
    // For 16-bit pixels a mask with any bit above bit 15 is refused.
    if (bitCount < 32 && (mask >> bitCount) != 0) Refuse("invalid BMP: " + name + " exceeds the pixel size");
}

void SetMasks(core::DibFormat& format, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    format.redMask = red;
    format.greenMask = green;
    format.blueMask = blue;
}

// Fills the masks of 16- and 32-bit pixels; returns where the masks end.
std::uint64_t ReadMasks(const FileBytes& file, const InfoHeader& header, core::DibFormat& format) {
    const std::uint64_t headerEnd = InfoHeaderOffset + header.size;
    if (header.compression == BI_RGB) {
        // Uncompressed 16- and 32-bit pixels have fixed layouts: 5-5-5 and 8-8-8.
        if (header.bitCount == 16) SetMasks(format, 0x7C00, 0x03E0, 0x001F);
        if (header.bitCount == 32) SetMasks(format, 0xFF0000, 0x00FF00, 0x0000FF);
        return headerEnd;
    }
    if (!file.Has(MaskOffset, MaskBytes)) Refuse("truncated BMP file: the bit-field masks run past the end");
    SetMasks(format, file.U32(MaskOffset), file.U32(MaskOffset + 4), file.U32(MaskOffset + 8));
    CheckMask(format.redMask, "red", header.bitCount);
    CheckMask(format.greenMask, "green", header.bitCount);
    CheckMask(format.blueMask, "blue", header.bitCount);
    // Any bit shared between two channels is refused.
    if ((format.redMask & format.greenMask) || (format.redMask & format.blueMask) ||
        (format.greenMask & format.blueMask))
        Refuse("invalid BMP: the bit-field masks overlap");
    // After a 40-byte header the masks end at 14 + 40 + 12 = 66. A 108-byte header already
    // contains them and ends at 122, so the larger end is taken.
    return std::max(headerEnd, MaskOffset + MaskBytes);
}

// Reads the colour table of 1-, 4- and 8-bit pixels; returns where it ends.
std::uint64_t ReadColorTable(const FileBytes& file, const InfoHeader& header, std::uint64_t start,
                             core::DibFormat& format) {
    if (header.bitCount > 8) return start;
    // At most 256 entries, so count * 4 below cannot overflow.
    const std::uint32_t fullSize = 1u << header.bitCount;
    if (header.colorsUsed > fullSize)
        Refuse("invalid BMP: " + std::to_string(header.colorsUsed) + " colours for " + std::to_string(header.bitCount) +
               " bits per pixel");
    // A colorsUsed of 0 means the full table for the bit count.
    const std::uint32_t count = header.colorsUsed ? header.colorsUsed : fullSize;
    if (!file.Has(start, count * ColorEntryBytes)) Refuse("truncated BMP file: the colour table runs past the end");
    format.colors.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = file.At(start + i * ColorEntryBytes);
        // The first three bytes of each 4-byte entry are copied and the fourth is set to 0,
        // whatever the file holds there.
        format.colors[i] = {entry[0], entry[1], entry[2], 0};
    }
    return start + count * ColorEntryBytes;
}

void CheckPixelRange(std::uint64_t fileSize, std::uint64_t pixelOffset, std::uint64_t layoutEnd, std::uint64_t stride,
                     std::uint64_t rows) {
    // Checked in this order so the subtraction below cannot underflow.
    if (pixelOffset < layoutEnd)
        Refuse("invalid BMP: the pixel data offset " + std::to_string(pixelOffset) + " points into the headers");
    if (pixelOffset > fileSize)
        Refuse("truncated BMP file: the pixel data offset " + std::to_string(pixelOffset) + " is past the end");
    const std::uint64_t available = fileSize - pixelOffset;
    // Divides instead of multiplying, so the check cannot overflow. With stride 40, 10 rows and
    // 399 bytes available, 399 / 10 = 39 is less than 40, so the file is refused. rows is never 0,
    // because a height of 0 is refused earlier.
    if (stride > available / rows) Refuse("truncated BMP file: the pixel data runs past the end");
}

// Copies the rows, keeping the row padding (and any unused bits of an
// indexed row's last byte) zero, whatever the file holds.
void CopyRows(const FileBytes& file, const BmpLayout& layout, core::MemoryDib& dib) {
    // Width 3 at 4 bits gives 12 bits, so usedBytes is 2 and the last 4 bits of the second byte
    // are cleared with the padding.
    const std::uint64_t rowBits = std::uint64_t(layout.format.width) * layout.format.bitCount;
    const std::size_t usedBytes = static_cast<std::size_t>((rowBits + 7) / 8);
    for (int y = 0; y < dib.Height(); ++y) {
        std::uint8_t* target = dib.ScanLine(y);
        std::memcpy(target, file.At(layout.StoredRowOffset(y)), usedBytes);
        core::ClearRowTail(target, rowBits, usedBytes);
    }
}

}  // namespace

std::uint64_t BmpLayout::StoredRowOffset(int y) const {
    const std::int64_t rows = format.height < 0 ? -std::int64_t{format.height} : format.height;
    // In a bottom-up file row y = 0 is the last one stored: with 10 rows it is stored row 9.
    const std::int64_t stored = format.height < 0 ? y : rows - 1 - y;
    return pixelOffset + static_cast<std::uint64_t>(stored) * core::MemoryDib::RowBytes(format.width, format.bitCount);
}

BmpLayout ReadBmpLayout(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    const FileBytes file(head);
    const std::uint32_t pixelOffset = ReadPixelOffset(file);
    const InfoHeader header = ReadInfoHeader(file);
    CheckPixelFormat(header);

    // Masks start at zero and the colour table empty; ReadMasks or ReadColorTable fill whichever
    // applies.
    core::DibFormat format{header.width, header.height, header.bitCount, 0, 0, 0, {}};
    const std::uint64_t masksEnd = ReadMasks(file, header, format);
    const std::uint64_t layoutEnd = ReadColorTable(file, header, masksEnd, format);

    // Negated as a 64-bit value, so the magnitude is computed without 32-bit overflow.
    const std::uint64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
    CheckPixelRange(fileSize, pixelOffset, layoutEnd, core::MemoryDib::RowBytes(header.width, header.bitCount), rows);
    return {std::move(format), pixelOffset};
}

core::MemoryDib ReadBmp(std::span<const std::uint8_t> bytes) {
    const BmpLayout layout = ReadBmpLayout(bytes, bytes.size());
    // Nothing is allocated before the file is known to hold every row.
    core::MemoryDib dib(layout.format);
    CopyRows(FileBytes(bytes), layout, dib);
    return dib;
}

}  // namespace bmp
