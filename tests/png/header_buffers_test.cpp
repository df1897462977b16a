/*
 * Tests how an image header lays out its buffers. BuildImage fills a TPNGObject for a given size,
 * colour type and bit depth, and the checks read the resulting TChunkIHDR: its DIB header, row
 * size, palette, and its pixel, alpha and extra planes. Further cases cover the image's row
 * accessors, the packed byte size of a PNG line, reallocation after the colour type changes,
 * allocation for overwriting, and the refusal of sizes whose byte counts exceed 32 bits. Each test
 * builds its own image, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <set>
#include <tuple>

#include "png/png_errors.h"
#include "png/png_image.h"
#include "png_test_image.h"

namespace {

using namespace png;

// One expected layout per colour type and bit depth: the DIB bit count, the palette size (0
// meaning none), and whether an alpha plane and an extra plane are allocated.
struct LayoutCase {
    std::uint8_t colorType;
    std::uint8_t bitDepth;
    int bitsPerPixel;
    std::uint32_t paletteEntries;  // 0: no palette
    bool alpha;
    bool extra;
};

TEST(HeaderBuffersTest, EachFormatGetsItsBufferLayout) {
    // Truecolour and its alpha form keep 24 bits per pixel. Grey and indexed depth 1 stays 1 bit,
    // depths 2 and 4 both use 4 bits, and depths 8 and 16 use 8 bits. Only depth 16 adds an extra
    // plane, and only colour types 4 and 6 get alpha.
    const LayoutCase cases[] = {
        {2, 8, 24, 0, false, false},  {2, 16, 24, 0, false, true},  {6, 8, 24, 0, true, false},
        {6, 16, 24, 0, true, true},   {0, 1, 1, 2, false, false},   {0, 2, 4, 16, false, false},
        {0, 4, 4, 16, false, false},  {0, 8, 8, 256, false, false}, {0, 16, 8, 256, false, true},
        {3, 1, 1, 2, false, false},   {3, 2, 4, 16, false, false},  {3, 4, 4, 16, false, false},
        {3, 8, 8, 256, false, false}, {4, 8, 8, 256, true, false},  {4, 16, 8, 256, true, true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour type " << int(c.colorType) << ", depth " << int(c.bitDepth));
        TPNGObject image;
        const TChunkIHDR& header = pngtest::BuildImage(image, 7, 3, c.colorType, c.bitDepth);
        const core::BitmapInfoHeader& info = header.DibInfo.bmiHeader;
        EXPECT_EQ(info.biSize, 40u);
        EXPECT_EQ(info.biWidth, 7);
        EXPECT_EQ(info.biHeight, 3);
        EXPECT_EQ(info.biPlanes, 1);
        EXPECT_EQ(info.biBitCount, c.bitsPerPixel);
        // Rows round up to whole 32-bit words. At width 7 and 24 bits, (168 + 31) / 32 * 4 = 24
        // bytes; at 1 bit, (7 + 31) / 32 * 4 = 4 bytes.
        EXPECT_EQ(header.DibRowBytes, (c.bitsPerPixel * 7u + 31) / 32 * 4);
        EXPECT_EQ(header.UsesPalette, c.paletteEntries != 0);
        EXPECT_EQ(info.biClrUsed, c.paletteEntries);
        // Formats without a palette leave DibPalette null, so the count falls back to 0 here.
        EXPECT_EQ(header.DibPalette ? header.DibPalette->EntryCount() : 0u, c.paletteEntries);
        EXPECT_EQ(header.AlphaData != nullptr, c.alpha);
        EXPECT_EQ(header.ExtraData != nullptr, c.extra);
        ASSERT_NE(header.PixelData, nullptr);
        // The whole pixel buffer, all three padded rows, must start zeroed.
        EXPECT_TRUE(std::all_of(header.PixelData, header.PixelData + std::size_t{header.DibRowBytes} * 3,
                                [](auto b) { return b == 0; }));
    }
}

TEST(HeaderBuffersTest, RowsArePaddedToWholeWords) {
    struct Case {
        std::uint8_t colorType, bitDepth;
        std::uint32_t width, rowBytes;
    };
    // Width 33 at 1 bit needs 33 bits, two words, 8 bytes. Width 9 at 4 bits needs 36 bits, also 8
    // bytes. One 24-bit pixel fits in one word, and three take 72 bits, three words, 12 bytes.
    for (const Case c : {Case{3, 1, 33, 8}, Case{3, 4, 9, 8}, Case{2, 8, 1, 4}, Case{2, 8, 3, 12}}) {
        TPNGObject image;
        EXPECT_EQ(pngtest::BuildImage(image, c.width, 2, c.colorType, c.bitDepth).DibRowBytes, c.rowBytes);
    }
}

TEST(HeaderBuffersTest, GreyImagesGetAGreyRampPaddedWithBlack) {
    TPNGObject image;
    const TChunkIHDR& header = pngtest::BuildImage(image, 2, 2, 0, 2);
    PaletteEntry entries[16];
    ASSERT_EQ(header.DibPalette->GetEntries(0, 16, entries), 16u);
    // A 2-bit grey image has four levels spread evenly over 0..255 in steps of 85. The other 12 of
    // the 16 entries stay zero, both in DibPalette and in the DIB colour table.
    const std::uint8_t expected[16] = {0, 85, 170, 255};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entries[i], (PaletteEntry{expected[i], expected[i], expected[i], 0})) << i;
        EXPECT_EQ(header.DibInfo.bmiColors[i], (core::RGBQuad{expected[i], expected[i], expected[i], 0})) << i;
    }
}

TEST(HeaderBuffersTest, IndexedImagesStartWithTheHalftonePalette) {
    TPNGObject image;
    const TChunkIHDR& header = pngtest::BuildImage(image, 2, 2, 3, 8);
    PaletteEntry entries[256];
    ASSERT_EQ(header.DibPalette->GetEntries(0, 256, entries), 256u);
    EXPECT_EQ(entries[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(entries[255], (PaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(entries[249], (PaletteEntry{255, 0, 0, 0}));
    // Each red and blue level in steps of 51, paired with green 102, must appear somewhere among
    // the 256 entries; their order is not checked.
    std::set<std::tuple<int, int, int>> colours;
    for (const PaletteEntry& e : entries) colours.insert({e.peRed, e.peGreen, e.peBlue});
    for (int r = 0; r < 256; r += 51)
        for (int b = 0; b < 256; b += 51) EXPECT_TRUE(colours.count({r, 102, b})) << "colour cube " << r << "," << b;
}

TEST(HeaderBuffersTest, RowOperationsAddressBottomUpPixelsAndTopDownAlpha) {
    TPNGObject image;
    const TChunkIHDR& header = pngtest::BuildImage(image, 5, 4, 6, 16);
    // Pixel rows are stored bottom-up: of 4 rows, image row 0 is buffer row 3 and row 3 is the
    // buffer start. The extra plane uses the same order. The alpha plane is top-down with one byte
    // per pixel, so alpha row 2 of a 5-wide image begins at 2 * 5 = 10.
    EXPECT_EQ(image.PixelRow(0), header.PixelData + std::size_t{3} * header.DibRowBytes);
    EXPECT_EQ(image.PixelRow(3), header.PixelData);
    EXPECT_EQ(image.ExtraRow(0), header.ExtraData + std::size_t{3} * header.DibRowBytes);
    EXPECT_EQ(image.AlphaRow(2), header.AlphaData + 10);
    const RowGeometryResult geometry = image.RowGeometry();
    // At 16 bits with alpha, a PNG line holds 5 pixels of 4 samples of 2 bytes each: 40 bytes,
    // with 8 bytes per pixel.
    EXPECT_EQ(geometry.rowBytes, 40u);
    EXPECT_EQ(geometry.pixelStride, 8u);

    TPNGObject rgb;
    pngtest::BuildImage(rgb, 5, 4, 2, 8);
    // Without an alpha colour type, AlphaRow yields null rather than throwing.
    EXPECT_EQ(rgb.AlphaRow(0), nullptr);
}

TEST(HeaderBuffersTest, PackedRowBytesFollowTheSampleLayout) {
    // The arguments are width, colour type and bit depth, and the result rounds up to whole bytes.
    // 9 one-bit samples take 2 bytes, 9 four-bit indexed pixels 5 bytes, 9 RGB pixels at 16 bits 9
    // * 3 * 2 = 54, 9 grey-alpha pixels at 8 bits 18, and 9 RGBA pixels at 16 bits 72. Colour type
    // 5 yields 0.
    EXPECT_EQ(PackedRowBytes(9, 0, 1), 2u);
    EXPECT_EQ(PackedRowBytes(9, 3, 4), 5u);
    EXPECT_EQ(PackedRowBytes(9, 0, 16), 18u);
    EXPECT_EQ(PackedRowBytes(9, 2, 8), 27u);
    EXPECT_EQ(PackedRowBytes(9, 2, 16), 54u);
    EXPECT_EQ(PackedRowBytes(9, 4, 8), 18u);
    EXPECT_EQ(PackedRowBytes(9, 6, 16), 72u);
    EXPECT_EQ(PackedRowBytes(9, 5, 8), 0u);
}

TEST(HeaderBuffersTest, AllocatingAgainReplacesTheBuffersWithZeroedOnes) {
    TPNGObject image;
    TChunkIHDR& header = pngtest::BuildImage(image, 4, 4, 4, 8);
    header.PixelData[0] = 7;
    header.AlphaData[0] = 7;
    // Switching to truecolour before reallocating must drop the alpha plane and the palette, and
    // the new pixel buffer must be zeroed again.
    header.ColorType = 2;
    header.AllocateImage();
    EXPECT_EQ(header.PixelData[0], 0);
    EXPECT_EQ(header.AlphaData, nullptr);
    EXPECT_EQ(header.DibPalette, nullptr);
    EXPECT_FALSE(header.UsesPalette);
}

// For a filler that writes every row: the same buffers, and the padding at
// the end of each row, which a filler may skip, zero even in reused memory.
TEST(HeaderBuffersTest, BuffersForOverwriteHaveTheLayoutAndZeroPadding) {
    constexpr std::uint32_t Width = 5, Height = 7;  // 15 bytes of pixels in 16-byte rows
    for (int round = 0; round < 3; ++round) {
        TPNGObject image;
        TChunkIHDR& header = pngtest::BuildImage(image, Width, Height, 2, 8);
        // Every byte is set first, so a padding byte read back as zero shows that
        // AllocateImageForOverwrite cleared it.
        std::memset(header.PixelData, 0xFF, std::size_t{header.DibRowBytes} * Height);
        header.AllocateImageForOverwrite();
        EXPECT_EQ(header.DibRowBytes, 16u);
        EXPECT_EQ(header.DibInfo.bmiHeader.biBitCount, 24);
        EXPECT_EQ(header.AlphaData, nullptr);
        ASSERT_NE(header.PixelData, nullptr);
        for (std::uint32_t y = 0; y < Height; ++y)
            EXPECT_EQ(header.PixelData[y * 16 + 15], 0) << "padding of buffer row " << y;
    }
}

// Byte counts that do not fit in 32 bits are refused before anything is allocated.
TEST(HeaderBuffersTest, OversizedImagesAreRefused) {
    struct Case {
        std::uint32_t width, height;
        std::uint8_t colorType, bitDepth;
    };
    // 70000 * 70000 pixels of 3 bytes come to about 14.7e9 bytes, and 40000 * 40000 pixels of 8
    // bytes to 12.8e9, both beyond 2^32. Each case must throw EPNGOutMemory from BuildImage.
    for (const Case c : {Case{70000, 70000, 2, 8}, Case{0x80000000u, 1, 0, 1}, Case{40000, 40000, 6, 16},
                         Case{1, 0x80000000u, 0, 8}}) {
        TPNGObject image;
        EXPECT_THROW(pngtest::BuildImage(image, c.width, c.height, c.colorType, c.bitDepth), EPNGOutMemory)
            << c.width << "x" << c.height;
    }
}

}  // namespace
