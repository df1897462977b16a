/*
 * Builds small BMP test pictures and works out, on its own, the colours a BMP reader should report
 * for them. MakeImage fills a TestImage with a fixed colour table and with pixel values from
 * PixelValue, stored top row first. PackedRow turns one row into stored bytes padded to 32 bits,
 * and both WriteBmp (the whole file, bottom-up unless topDown) and MakeDib (an in-memory bitmap)
 * are built on it. ExpectedRgb turns pixel values back into 8-bit RGB through the colour table,
 * the 24-bit layout or the masks. Poke16 and Poke32 overwrite fields in a finished file, so tests
 * can damage it at the offsets the header lists.
 */
#include "tools/bmp_test_image.h"

#include <bit>
#include <cstring>
#include <utility>

namespace bmptest {
namespace {

// Written into the colour-space field of V4 and V5 headers, so the 48 bytes of endpoints and gamma
// after it can stay zero.
constexpr std::uint32_t LcsSrgb = 0x73524742;  // 'sRGB'
// Written as the first of the four DWORDs that V5 adds after the V4 fields.
constexpr std::uint32_t LcsGmImages = 4;

// Bit counts 1, 4 and 8 use a colour table and store indices, not colours.
bool Indexed(int bitCount) { return bitCount <= 8; }

// Without BI_BITFIELDS the layout is fixed: 16 bits means 5-5-5, and every other count gets 8-8-8.
// Callers deal with 24 bits before they get here.
Masks EffectiveMasks(const TestImage& image) {
    if (image.bitfields) return image.masks;
    return image.bitCount == 16 ? Masks555 : Masks888;
}

// Bytes per stored row, rounded up to a multiple of 4. Width 13 at 24 bits: (312 + 31) / 32 * 4 =
// 40 bytes, 39 of pixels and 1 of padding; at 1 bit: (13 + 31) / 32 * 4 = 4 bytes.
std::uint32_t Stride(const TestImage& image) {
    return (static_cast<std::uint32_t>(image.width) * image.bitCount + 31) / 32 * 4;
}

// For a contiguous mask this is the largest channel value: 0x07E0 shifted down by 5 gives 0x3F =
// 63.
std::uint32_t ChannelMax(std::uint32_t mask) { return mask >> std::countr_zero(mask); }

// Puts a channel value at the mask's lowest bit and drops whatever lies above it, e.g. 20 with
// 0x7C00 gives 0x5000.
std::uint32_t Place(std::uint32_t value, std::uint32_t mask) { return (value << std::countr_zero(mask)) & mask; }

// Widens an n-bit channel to 8 bits: repeat its bits, or keep the top 8.
std::uint8_t Widen(std::uint32_t value, int bits) {
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t wide = 0;
    // For n < 8, copies of the value go in from the top, shifted right at the end. With 5 bits and
    // 22 (10110b) the shifts are 3, then -2: 176 | 5 = 181 (10110101b). A 1-bit 1 gives 255.
    for (int shift = 8 - bits; shift > -bits; shift -= bits) wide |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<std::uint8_t>(wide);
}

std::uint8_t Extract(std::uint32_t pixel, std::uint32_t mask) {
    // Takes the masked bits down to bit 0 and widens them by the mask's bit count, so bits outside
    // the mask have no effect on the result.
    return Widen((pixel & mask) >> std::countr_zero(mask), std::popcount(mask));
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Writes the low `bytes` bytes of value, least significant first, as BMP header fields need.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t PixelValue(const TestImage& image, int x, int y) {
    const std::uint32_t ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
    // Indices are taken modulo the table size, so a short table (six entries in a 4-bit picture)
    // is never indexed past its end. At x 2, y 1: (6 + 7 + 2) % 2 = 1 for a 1-bit picture.
    if (Indexed(image.bitCount)) return (ux * 3 + uy * 7 + ux * uy) % static_cast<std::uint32_t>(image.colors.size());
    const std::uint32_t r = ux * 41 + uy * 13 + 200, g = ux * 29 + uy * 61 + 7, b = ux * uy * 19 + ux * 5 + 90;
    // At 24 bits the low byte of each channel formula is used directly, as 0xRRGGBB.
    if (image.bitCount == 24) return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    const Masks masks = EffectiveMasks(image);
    // Each channel is reduced modulo its range before placing, so 5-bit channels take values 0..31
    // and 6-bit ones 0..63.
    std::uint32_t pixel = Place(r % (ChannelMax(masks.red) + 1), masks.red) |
                          Place(g % (ChannelMax(masks.green) + 1), masks.green) |
                          Place(b % (ChannelMax(masks.blue) + 1), masks.blue);
    // Bits outside the masks (the 16th bit of 5-5-5, an alpha byte) must not matter.
    const std::uint32_t pixelBits = image.bitCount == 32 ? 0xFFFFFFFF : 0xFFFF;
    // On pixels where x + y is odd, every bit the masks leave free is set: 0x8000 for 5-5-5,
    // 0xFF000000 for 8-8-8 at 32 bits.
    if ((x + y) % 2) pixel |= pixelBits & ~(masks.red | masks.green | masks.blue);
    return pixel;
}

}  // namespace

std::uint32_t HeaderSize(HeaderKind kind) {
    switch (kind) {
        case HeaderKind::Info: return 40;
        case HeaderKind::V3: return 56;
        case HeaderKind::V4: return 108;
        case HeaderKind::V5: return 124;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

TestImage MakeImage(std::string name, int bitCount, int width, int height, bool topDown, HeaderKind header,
                    bool bitfields, Masks masks, int colorCount) {
    TestImage image;
    image.name = std::move(name);
    image.width = width;
    image.height = height;
    image.bitCount = bitCount;
    image.topDown = topDown;
    image.header = header;
    image.bitfields = bitfields;
    image.masks = masks;
    if (Indexed(bitCount)) {
        // A colorCount of zero means a full table of 2^bitCount entries; its reserved byte is 0x5A
        // and is never compared.
        const int count = colorCount ? colorCount : 1 << bitCount;
        // 37 is odd, so the blue bytes alone tell all 256 entries apart.
        for (int i = 0; i < count; ++i)
            image.colors.push_back({static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(i * 71 + 5),
                                    static_cast<std::uint8_t>(i * 113 + 200), 0x5A});
    }
    // Pixels are made after the colour table because PixelValue takes indices modulo
    // colors.size().
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels.push_back(PixelValue(image, x, y));
    return image;
}

std::vector<std::uint8_t> PackedRow(const TestImage& image, int y, std::uint8_t paddingByte) {
    // The row starts out filled with paddingByte, so the padding and the unused low bits of a
    // final indexed byte keep that value.
    std::vector<std::uint8_t> row(Stride(image), paddingByte);
    const int bits = image.bitCount;
    for (int x = 0; x < image.width; ++x) {
        const std::uint32_t value = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        if (Indexed(bits)) {
            const int bit = x * bits;
            // Indexed pixels fill each byte from its high bits down. At 4 bits, x 3 lands at bit
            // 12: byte 1, shift 8 - 4 - 4 = 0, the low nibble.
            const int shift = 8 - bits - bit % 8;
            const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
            // The field is cleared before the index is ORed in, so padding bits can't mix into it.
            row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | (value << shift));
        } else {
            // Least significant byte first, so 0xRRGGBB at 24 bits is stored as B, G, R.
            for (int i = 0; i < bits / 8; ++i) row[x * bits / 8 + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    return row;
}

std::vector<std::uint8_t> WriteBmp(const TestImage& image) {
    const std::uint32_t headerSize = HeaderSize(image.header);
    // Only a 40-byte header takes its three BI_BITFIELDS masks after the header; V3 and later
    // headers hold them.
    const std::uint32_t masksAfterHeader = image.bitfields && image.header == HeaderKind::Info ? 12 : 0;
    const auto tableBytes = static_cast<std::uint32_t>(image.colors.size() * 4);
    // File header, info header, masks, table and gap come first. An 8-bit Info file with 256
    // colours and no gap: 14 + 40 + 0 + 1024 = 1078.
    const std::uint32_t pixelOffset = 14 + headerSize + masksAfterHeader + tableBytes + image.gap;
    const std::uint32_t pixelBytes = Stride(image) * static_cast<std::uint32_t>(image.height);
    // A full table is announced with a colours-used of zero; any other length, including an empty
    // table, is written as its count.
    const bool fullTable = image.colors.size() == (std::size_t{1} << image.bitCount);
    // BI_RGB files get zero masks in V3 and later headers.
    const Masks masks = image.bitfields ? image.masks : Masks{};

    std::vector<std::uint8_t> file{'B', 'M'};
    // File size, a zero DWORD that covers both reserved fields, then the offset of the pixels.
    for (std::uint32_t value : {pixelOffset + pixelBytes, 0u, pixelOffset}) Put(file, value, 4);
    Put(file, headerSize, 4);
    Put(file, static_cast<std::uint32_t>(image.width), 4);
    // A negative height marks rows stored top row first.
    Put(file, static_cast<std::uint32_t>(image.topDown ? -image.height : image.height), 4);
    Put(file, 1, 2);
    Put(file, static_cast<std::uint32_t>(image.bitCount), 2);
    const std::uint32_t colorsUsed = fullTable ? 0 : static_cast<std::uint32_t>(image.colors.size());
    // Compression 3 (BI_BITFIELDS) or 0 (BI_RGB), the size of the pixel data, 2835 pixels per
    // metre on both axes, colours used, and zero important colours.
    for (std::uint32_t value : {image.bitfields ? 3u : 0u, pixelBytes, 2835u, 2835u, colorsUsed, 0u})
        Put(file, value, 4);
    // V3 adds red, green, blue and a zero alpha mask.
    if (headerSize >= 56)
        for (std::uint32_t value : {masks.red, masks.green, masks.blue, 0u}) Put(file, value, 4);
    if (headerSize >= 108) {
        Put(file, LcsSrgb, 4);
        file.resize(file.size() + 36 + 12);  // endpoints and gamma, unused with sRGB
    }
    // The rest of the V5 header: intent, then zero profile offset, profile size and reserved.
    if (headerSize >= 124)
        for (std::uint32_t value : {LcsGmImages, 0u, 0u, 0u}) Put(file, value, 4);
    if (masksAfterHeader)
        for (std::uint32_t value : {masks.red, masks.green, masks.blue}) Put(file, value, 4);
    for (const core::RGBQuad& color : image.colors)
        file.insert(file.end(), {color.rgbBlue, color.rgbGreen, color.rgbRed, color.rgbReserved});
    // The gap is filled with 0xEE, so a reader that puts the pixels right after the table,
    // ignoring the stored offset, reads wrong values.
    file.resize(file.size() + image.gap, 0xEE);
    // Bottom-up files store the bottom row first: stored row 0 is y = height - 1.
    for (int stored = 0; stored < image.height; ++stored) {
        const std::vector<std::uint8_t> row =
            PackedRow(image, image.topDown ? stored : image.height - 1 - stored, image.paddingByte);
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// Gives the bitmap the same size, direction, masks and table as the file, and copies the rows in
// with zero padding into the scan line it returns for each y.
core::MemoryDib MakeDib(const TestImage& image) {
    core::DibFormat format;
    format.width = image.width;
    format.height = image.topDown ? -image.height : image.height;
    format.bitCount = static_cast<std::uint16_t>(image.bitCount);
    // Only 16- and 32-bit pixels take masks, using the fixed BI_RGB layouts when bitfields is off.
    if (image.bitCount == 16 || image.bitCount == 32) {
        const Masks masks = EffectiveMasks(image);
        format.redMask = masks.red;
        format.greenMask = masks.green;
        format.blueMask = masks.blue;
    }
    format.colors = image.colors;
    core::MemoryDib dib(format);
    for (int y = 0; y < image.height; ++y) {
        const std::vector<std::uint8_t> row = PackedRow(image, y, 0);
        std::memcpy(dib.ScanLine(y), row.data(), row.size());
    }
    return dib;
}

// Indexed pixels read their colour from the table, 24-bit ones split 0xRRGGBB, and 16- and 32-bit
// ones go through Extract, which masks away the bits PixelValue sets on odd pixels.
std::array<std::uint8_t, 3> ExpectedRgb(const TestImage& image, int x, int y) {
    const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    if (Indexed(image.bitCount)) {
        const core::RGBQuad& color = image.colors[pixel];
        return {color.rgbRed, color.rgbGreen, color.rgbBlue};
    }
    if (image.bitCount == 24)
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    const Masks masks = EffectiveMasks(image);
    return {Extract(pixel, masks.red), Extract(pixel, masks.green), Extract(pixel, masks.blue)};
}

void Poke16(std::vector<std::uint8_t>& file, std::size_t offset, std::uint16_t value) {
    // at() throws std::out_of_range if the field runs past the end of the file.
    file.at(offset) = static_cast<std::uint8_t>(value);
    file.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Poke32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
    // Stores the four bytes least significant first, each through at(), which throws when the
    // field goes past the end.
    for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace bmptest
