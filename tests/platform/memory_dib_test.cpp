#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "core/bgrx_rows.h"
#include "core/memory_dib.h"
#include "core/sysutils.h"

namespace {

using core::BitmapInfo;
using core::DibFormat;
using core::MemoryDib;

BitmapInfo InfoFor(int width, int height, int bits) {
    BitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<std::uint16_t>(bits);
    return info;
}

// The first pixel of each bottom-up 24-bit row, as blue, green, red.
std::array<std::uint8_t, 3> Bgr(const std::vector<std::uint8_t>& bits, std::size_t stride, int bufferRow, int x) {
    const std::uint8_t* p = bits.data() + bufferRow * stride + std::ptrdiff_t{3} * x;
    return {p[0], p[1], p[2]};
}

struct PackedCase {
    const char* name;
    DibFormat format;
    std::uint32_t pixel;
    std::array<std::uint8_t, 3> bgr;
};

TEST(MemoryDibTest, WidensPackedChannelsByRepeatingTheirBits) {
    const PackedCase cases[] = {
        {"5-5-5 red", {1, 1, 16}, 0x7C00, {0, 0, 255}},
        {"5-5-5 mixed", {1, 1, 16}, (16u << 10) | (1u << 5) | 31u, {255, 8, 132}},
        {"5-6-5 green", {1, 1, 16, 0xF800, 0x07E0, 0x001F}, 32u << 5, {0, 130, 0}},
        {"5-6-5 white", {1, 1, 16, 0xF800, 0x07E0, 0x001F}, 0xFFFF, {255, 255, 255}},
        {"32 plain", {1, 1, 32}, 0x00112233, {0x33, 0x22, 0x11}},
        {"32 with masks", {1, 1, 32, 0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00112233, {0x11, 0x22, 0x33}},
        {"10-10-10", {1, 1, 32, 0x3FF00000, 0x000FFC00, 0x000003FF}, (1023u << 20) | (512u << 10), {0, 128, 255}},
    };
    for (const PackedCase& c : cases) {
        MemoryDib dib(c.format);
        for (int i = 0; i < c.format.bitCount / 8; ++i)
            dib.ScanLine(0)[i] = static_cast<std::uint8_t>(c.pixel >> (8 * i));
        BitmapInfo info = InfoFor(1, 1, 24);
        std::vector<std::uint8_t> bits(4);
        ASSERT_EQ(dib.GetDIBits(0, 1, bits.data(), info), 1) << c.name;
        EXPECT_EQ(Bgr(bits, 4, 0, 0), c.bgr) << c.name;
    }
}

// The screen's own format takes a path of its own: every width, so that
// the last pixel of a row, which may not spill into the next, is covered.
TEST(MemoryDibTest, ScreenPixelsOfEveryWidthLoseOnlyTheirFourthByte) {
    constexpr int Height = 2;
    constexpr std::size_t Guard = 16;
    for (int width = 1; width <= 9; ++width) {
        MemoryDib dib({width, Height, 32});
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < 4 * width; ++x)
                dib.ScanLine(y)[x] = static_cast<std::uint8_t>(x % 4 == 3 ? 0xEE : 16 * y + x);
        BitmapInfo info = InfoFor(width, Height, 24);
        const auto stride = static_cast<std::size_t>(MemoryDib::RowBytes(width, 24));
        std::vector<std::uint8_t> bits(stride * Height + Guard, 0xCC);
        ASSERT_EQ(dib.GetDIBits(0, Height, bits.data(), info), Height);
        for (int row = 0; row < Height; ++row) {
            const int y = Height - 1 - row;
            std::vector<std::uint8_t> expected(stride, 0);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) expected[3 * x + c] = static_cast<std::uint8_t>(16 * y + 4 * x + c);
            EXPECT_EQ(std::vector<std::uint8_t>(bits.begin() + row * stride, bits.begin() + (row + 1) * stride),
                      expected)
                << "width " << width << ", row " << y;
        }
        EXPECT_EQ(std::vector<std::uint8_t>(bits.end() - Guard, bits.end()), std::vector<std::uint8_t>(Guard, 0xCC))
            << "written past the last row, width " << width;
    }
}

// The kernel this processor runs and the portable one, on rows long enough
// for several rounds of the fast one and on every remainder.
TEST(MemoryDibTest, EveryScreenRowKernelDropsOnlyTheUnusedByteAndStaysInTheRow) {
    constexpr std::size_t Guard = 16;
    for (const core::BgrxToBgr kernel : {core::ChooseBgrxToBgr(), core::BgrxToBgr{core::CopyBgrxToBgr}})
        for (std::size_t width = 1; width <= 21; ++width) {
            std::vector<std::uint8_t> source(4 * width);
            for (std::size_t i = 0; i < source.size(); ++i)
                source[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0xEE : i);
            std::vector<std::uint8_t> target(3 * width + Guard, 0xCC);
            kernel(source.data(), target.data(), width);
            for (std::size_t x = 0; x < width; ++x)
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(target[3 * x + c], static_cast<std::uint8_t>(4 * x + c))
                        << "width " << width << ", pixel " << x;
            EXPECT_EQ(std::vector<std::uint8_t>(target.end() - Guard, target.end()),
                      std::vector<std::uint8_t>(Guard, 0xCC))
                << "written past the row, width " << width;
        }
}

// Whatever a source's rows carry beyond their pixels, the delivered rows
// end in zeros: row padding, and the unused bits of an indexed row.
TEST(MemoryDibTest, ConvertedRowsEndInZerosWhateverTheSourceHolds) {
    struct Case {
        int width;
        std::uint16_t bitCount;
        int targetBits;
        std::vector<std::uint8_t> expectedRow;
    };
    const Case cases[] = {
        {1, 24, 24, {0xFF, 0xFF, 0xFF, 0}},
        {3, 1, 1, {0xE0, 0, 0, 0}},
        {3, 4, 4, {0xFF, 0xF0, 0, 0}},
        {2, 32, 24, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        DibFormat format{c.width, 1, c.bitCount};
        if (c.bitCount <= 8) format.colors.resize(std::size_t{1} << c.bitCount);
        std::vector<std::uint8_t> stored(static_cast<std::size_t>(MemoryDib::RowBytes(c.width, c.bitCount)), 0xFF);
        BitmapInfo info = InfoFor(c.width, 1, c.targetBits);
        std::vector<std::uint8_t> bits(c.expectedRow.size(), 0xAA);
        ASSERT_EQ(
            core::ConvertDibRows(format, 0, 1, bits.data(), info, [&](int, std::uint8_t*) { return stored.data(); }),
            1);
        EXPECT_EQ(bits, c.expectedRow) << c.bitCount << " bits to " << c.targetBits;
    }
}

// A source that cannot hand over a row makes the whole call deliver nothing.
TEST(MemoryDibTest, ConversionStopsAtARowThatCannotBeHad) {
    const DibFormat format{2, 3, 24};
    BitmapInfo info = InfoFor(2, 3, 24);
    std::vector<std::uint8_t> bits(std::size_t{8} * 3);
    std::vector<std::uint8_t> row(8, 1);
    const auto missingTopRow = [&](int y, std::uint8_t*) -> const std::uint8_t* {
        return y == 0 ? nullptr : row.data();
    };
    EXPECT_EQ(core::ConvertDibRows(format, 0, 3, bits.data(), info, missingTopRow), 0);
}

TEST(MemoryDibTest, DeliversRowsBottomUpWhateverTheStoredOrder) {
    for (const int storedHeight : {3, -3}) {
        MemoryDib dib({2, storedHeight, 24});
        for (int y = 0; y < 3; ++y)
            dib.ScanLine(y)[0] = static_cast<std::uint8_t>(10 + y);  // blue of pixel 0 = 10 + row
        BitmapInfo info = InfoFor(2, 3, 24);
        std::vector<std::uint8_t> bits(std::size_t{8} * 3);
        ASSERT_EQ(dib.GetDIBits(0, 3, bits.data(), info), 3);
        EXPECT_EQ(bits[0], 12) << "bottom row first, stored height " << storedHeight;
        EXPECT_EQ(bits[16], 10) << "top row last, stored height " << storedHeight;
    }
}

TEST(MemoryDibTest, IndexedBitmapsKeepTheirIndicesAndShareTheirColourTable) {
    DibFormat format{5, 1, 4};
    format.colors = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    MemoryDib dib(format);
    const std::uint8_t row[4] = {0x01, 0x2F, 0x30, 0};  // indices 0 1 2 15 3
    std::copy(row, row + 4, dib.ScanLine(0));

    BitmapInfo indexedInfo = InfoFor(5, 1, 4);
    std::vector<std::uint8_t> indices(4);
    ASSERT_EQ(dib.GetDIBits(0, 1, indices.data(), indexedInfo), 1);
    EXPECT_EQ(indices, std::vector<std::uint8_t>(row, row + 4));
    EXPECT_EQ(indexedInfo.bmiColors[2], (core::RGBQuad{7, 8, 9, 0}));
    EXPECT_EQ(indexedInfo.bmiColors[3], core::RGBQuad{}) << "entries past a short table are black";

    BitmapInfo rgbInfo = InfoFor(5, 1, 24);
    std::vector<std::uint8_t> bgr(16);
    ASSERT_EQ(dib.GetDIBits(0, 1, bgr.data(), rgbInfo), 1);
    EXPECT_EQ(Bgr(bgr, 16, 0, 1), (std::array<std::uint8_t, 3>{4, 5, 6}));
    EXPECT_EQ(Bgr(bgr, 16, 0, 3), (std::array<std::uint8_t, 3>{0, 0, 0})) << "index 15 has no colour";
}

TEST(MemoryDibTest, ReportsItsRecordAndRefusesWhatItCannotConvert) {
    MemoryDib dib({7, -3, 16});
    const core::BitmapRecord record = dib.Record();
    EXPECT_EQ(record.bmWidth, 7);
    EXPECT_EQ(record.bmHeight, -3);
    EXPECT_EQ(record.bmBitsPixel, 16);
    EXPECT_EQ(dib.Stride(), 16u);

    std::vector<std::uint8_t> bits(64);
    BitmapInfo toIndexed = InfoFor(7, 3, 8);
    EXPECT_EQ(dib.GetDIBits(0, 3, bits.data(), toIndexed), 0);
    BitmapInfo wrongWidth = InfoFor(6, 3, 24);
    EXPECT_EQ(dib.GetDIBits(0, 3, bits.data(), wrongWidth), 0);

    EXPECT_THROW(MemoryDib({1, 1, 2}), core::EConvertError);
    EXPECT_THROW(MemoryDib({0x7FFFFFFF, 0x7FFFFFFF, 32}), core::EOutOfMemory);
}

}  // namespace
