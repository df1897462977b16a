/*
 * Tests the image-data writer end to end. Each test builds an image, saves it with SaveToBytes,
 * joins and inflates the IDAT payloads, and compares the filtered PNG lines with what the pixel
 * buffers should give. Helpers read each line's filter-type byte and undo the Sub filter, so raw
 * samples can be checked against the bottom-up, blue-green-red DIB rows. Other tests cover filter
 * choice, Adam7 interlacing, splitting the stream across IDAT chunks by IdatLimit, and saves that
 * must fail before any image data is written.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "png/png_errors.h"
#include "png/png_image.h"
#include "png_test_image.h"
#include "support/png_chunks.h"

namespace {

using namespace png;
using Bytes = std::vector<std::uint8_t>;

// The inflated image data of a saved image.
Bytes FilteredData(TPNGObject& image) {
    // The steps are: save, parse the chunk list, join the IDAT payloads and inflate them. The
    // result holds the filter bytes and filtered lines in file order.
    return testsupport::Inflate(testsupport::JoinedIdat(testsupport::ReadChunks(pngtest::SaveToBytes(image))));
}

// The filter-type byte of each line of `lineBytes` data bytes.
std::vector<int> FilterTypes(const Bytes& data, std::size_t lineBytes) {
    std::vector<int> types;
    // Steps over one filter byte plus lineBytes per line, so every line must have the same length.
    for (std::size_t at = 0; at < data.size(); at += lineBytes + 1) types.push_back(data[at]);
    return types;
}

// A grey image of one row per entry of `rows`.
TPNGObject& GreyImage(TPNGObject& image, const std::vector<Bytes>& rows) {
    // All rows must be as wide as the first. rows[y] goes to image row y, which PixelRow maps into
    // the bottom-up buffer.
    const auto width = static_cast<std::uint32_t>(rows[0].size());
    pngtest::BuildImage(image, width, static_cast<std::uint32_t>(rows.size()), 0, 8);
    for (std::uint32_t y = 0; y < rows.size(); ++y) std::copy(rows[y].begin(), rows[y].end(), image.PixelRow(y));
    return image;
}

// Fills the pixels, padding included, and any alpha plane from a seeded std::mt19937, so each seed
// gives the same image on every run.
void FillNoise(TChunkIHDR& header, unsigned seed) {
    std::mt19937 random(seed);
    for (std::uint32_t i = 0; i < header.DibRowBytes * header.Height; ++i)
        header.PixelData[i] = static_cast<std::uint8_t>(random());
    if (header.AlphaData)
        for (std::uint32_t i = 0; i < header.Width * header.Height; ++i)
            header.AlphaData[i] = static_cast<std::uint8_t>(random());
}

TEST(ImageDataTest, DefaultSettingsSubFilterEveryLine) {
    for (const std::uint8_t colorType : {2, 3}) {
        TPNGObject image;
        FillNoise(pngtest::BuildImage(image, 13, 9, colorType, 8), 1);
        const std::size_t lineBytes = colorType == 2 ? 39 : 13;
        const Bytes data = FilteredData(image);
        ASSERT_EQ(data.size(), 9 * (lineBytes + 1));
        EXPECT_EQ(FilterTypes(data, lineBytes), std::vector<int>(9, 1)) << "colour type " << int(colorType);
    }
}

struct FilterChoiceCase {
    const char* name;
    std::uint8_t filters;
    std::vector<Bytes> rows;
    std::vector<int> expectedTypes;
};

TEST(ImageDataTest, FilterChoiceFollowsTheScoringRules) {
    const std::uint8_t all = AllFilters;
    const std::uint8_t upPaeth = FilterBit(pfUp) | FilterBit(pfPaeth);
    const std::uint8_t subUp = FilterBit(pfSub) | FilterBit(pfUp);
    // Filter type numbers follow PNG: 0 None, 1 Sub, 2 Up, 4 Paeth; each case lists the types
    // expected per line, top row first.
    const FilterChoiceCase cases[] = {
        {"one-byte lines score nothing", all, {{9}, {200}, {7}}, {0, 0, 0}},
        {"two-byte lines score nothing", all, {{9, 9}, {9, 9}}, {0, 0}},
        {"no allowed type scores: None", upPaeth, {{1, 2, 4, 8}}, {0}},
        {"ties go to the lower type", subUp, {{5, 5, 5, 5}}, {1}},
        {"None is visited first", all, {{5, 5, 5, 5}}, {0}},
        {"Up wins on a repeated row", subUp, {{1, 2, 4, 8, 16}, {1, 2, 4, 8, 16}}, {0, 2}},
        {"a single type is never scored", FilterBit(pfPaeth), {{1, 2, 4, 8}, {3, 3, 3, 3}}, {4, 4}},
        {"an empty set writes None", 0, {{5, 5, 5, 5}}, {0}},
    };
    for (const FilterChoiceCase& c : cases) {
        TPNGObject image;
        GreyImage(image, c.rows).RowFilters = c.filters;
        // For 8-bit grey, the line length is the row width in bytes.
        EXPECT_EQ(FilterTypes(FilteredData(image), c.rows[0].size()), c.expectedTypes) << c.name;
    }
}

TEST(ImageDataTest, TheFirstLineIsFilteredAgainstZerosAndLaterOnesAgainstTheRowAbove) {
    TPNGObject image;
    GreyImage(image, {{10, 20, 30}, {11, 25, 27}}).RowFilters = FilterBit(pfUp);
    // Up subtracts the byte above, modulo 256. The first line has zeros above and stays 10 20 30.
    // The second gives 11 - 10 = 1, 25 - 20 = 5 and 27 - 30 = -3, which wraps to 253.
    EXPECT_EQ(FilteredData(image), (Bytes{2, 10, 20, 30, 2, 1, 5, 253}));
}

TEST(ImageDataTest, TruecolourPixelsArePackedRedGreenBlue) {
    for (const std::uint8_t depth : {8, 16}) {
        TPNGObject image;
        const TChunkIHDR& header = pngtest::BuildImage(image, 1, 1, 2, depth);
        header.PixelData[0] = 1;  // blue
        header.PixelData[1] = 2;  // green
        header.PixelData[2] = 3;  // red
        image.RowFilters = FilterBit(pfNone);
        // PNG order is red, green, blue, so the DIB's 1 2 3 comes out as 3 2 1. At 16 bits each
        // value is the high byte, and the low byte comes out 0 here.
        const Bytes expected = depth == 8 ? Bytes{0, 3, 2, 1} : Bytes{0, 3, 0, 2, 0, 1, 0};
        EXPECT_EQ(FilteredData(image), expected) << int(depth);
    }
}

TEST(ImageDataTest, TheTopRowComesFirstWithTheFirstAlphaRow) {
    TPNGObject image;
    TChunkIHDR& header = pngtest::BuildImage(image, 1, 2, 4, 8);
    header.PixelData[header.DibRowBytes] = 7;  // top row: last in the buffer
    header.PixelData[0] = 9;
    header.AlphaData[0] = 70;
    header.AlphaData[1] = 90;
    image.RowFilters = FilterBit(pfNone);
    EXPECT_EQ(FilteredData(image), (Bytes{0, 7, 70, 0, 9, 90}));
}

// The raw line behind a Sub-filtered one.
Bytes Unfiltered(const std::uint8_t* line, std::size_t lineBytes, std::size_t stride) {
    // Sub stores each byte minus the byte one pixel to the left. Adding back the already restored
    // byte stride positions earlier, modulo 256, inverts it, with zero before the first pixel.
    Bytes raw(lineBytes);
    for (std::size_t i = 0; i < lineBytes; ++i)
        raw[i] = static_cast<std::uint8_t>(line[i] + (i >= stride ? raw[i - stride] : 0));
    return raw;
}

TEST(ImageDataTest, ColourBytesPassThroughTheInverseGammaTable) {
    for (const std::uint8_t colorType : {2, 6}) {
        TPNGObject image;
        TChunkIHDR& header = pngtest::BuildImage(image, 33, 5, colorType, 8);
        FillNoise(header, 4);
        // A halving table makes the mapping visible: each colour byte must come out as half its
        // stored value, while alpha bytes pass unchanged.
        for (int i = 0; i < 256; ++i) image.InverseGammaTable[i] = static_cast<std::uint8_t>(i / 2);
        const std::size_t stride = colorType == 2 ? 3 : 4;
        const Bytes data = FilteredData(image);
        for (std::uint32_t y = 0; y < 5; ++y) {
            // Each line is 33 * stride bytes after its filter byte. Default settings Sub-filter
            // every line, so the filter is undone before comparing.
            const Bytes raw = Unfiltered(&data[y * (33 * stride + 1) + 1], 33 * stride, stride);
            for (std::uint32_t x = 0; x < 33; ++x) {
                const std::uint8_t* in = image.PixelRow(y) + std::size_t{3} * x;
                Bytes expected{std::uint8_t(in[2] / 2), std::uint8_t(in[1] / 2), std::uint8_t(in[0] / 2)};
                if (colorType == 6) expected.push_back(image.AlphaRow(y)[x]);
                ASSERT_EQ(Bytes(raw.begin() + stride * x, raw.begin() + stride * (x + 1)), expected)
                    << int(colorType) << ": " << x << "," << y;
            }
        }
    }
}

TEST(ImageDataTest, Adam7OnOnePixelWritesOnlyTheFirstPass) {
    TPNGObject image;
    pngtest::BuildImage(image, 1, 1, 0, 8).PixelData[0] = 77;
    image.InterlaceMode = 1;
    // A one-pixel image lies only in the first Adam7 pass, so the other passes write no lines. Sub
    // on a lone byte leaves 77 unchanged.
    EXPECT_EQ(FilteredData(image), (Bytes{1, 77}));
}

TEST(ImageDataTest, Adam7PassLinesOfOneBitPixelsLeaveTheirUnusedBitsZero) {
    TPNGObject image;
    TChunkIHDR& header = pngtest::BuildImage(image, 3, 2, 0, 1);
    header.PixelData[header.DibRowBytes] = 0xBF;  // row 0: pixels 1 0 1, then padding bits set
    header.PixelData[0] = 0x5F;                   // row 1: pixels 0 1 0, then padding bits set
    // A 1-bit pixel goes into the high bit of its line byte. So 1 gives 0x80 in passes 1 and 4, 0
    // gives 0x00 in pass 6, and row 1's 0 1 0 gives 0x40. None of the set padding bits may appear.
    image.InterlaceMode = 1;
    // Pass 1 holds column 0, pass 4 column 2, pass 6 column 1 of row 0;
    // pass 7 the whole of row 1.
    EXPECT_EQ(FilteredData(image), (Bytes{1, 0x80, 1, 0x80, 1, 0x00, 1, 0x40}));
}

// A stream of exactly k limits fills k chunks, one byte more opens another.
TEST(ImageDataTest, TheStreamIsCutIntoFullChunksAndOneWithTheRest) {
    TPNGObject image;
    FillNoise(pngtest::BuildImage(image, 61, 17, 2, 8), 9);
    // The reference stream is taken with a large limit; every later save must produce the same
    // bytes however it is cut.
    image.IdatLimit = 1 << 20;
    const Bytes stream = testsupport::JoinedIdat(testsupport::ReadChunks(pngtest::SaveToBytes(image)));
    // Finds the largest divisor of the stream size no greater than a third of it, so that limit
    // splits the stream exactly into at least three chunks.
    std::uint32_t divisor = static_cast<std::uint32_t>(stream.size()) / 3;
    while (stream.size() % divisor) --divisor;
    // If no divisor above 1 existed up to a third of the size, the loop would stop at 1; the test
    // needs a larger exact divisor.
    ASSERT_GT(divisor, 1u);
    const auto total = static_cast<std::uint32_t>(stream.size());
    // The limits cover one chunk holding everything, a 1-byte last chunk, an exact split, a
    // near-exact split, and a fixed 1000.
    for (const std::uint32_t limit : {total, total - 1, divisor, divisor - 1, 1000u}) {
        image.IdatLimit = static_cast<std::int32_t>(limit);
        const auto chunks = testsupport::ReadChunks(pngtest::SaveToBytes(image));
        std::vector<std::size_t> sizes;
        for (const auto& chunk : chunks)
            if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
        // For example, 3000 bytes with limit 1000 give three chunks of 1000, and with limit 999
        // three chunks of 999 and one of 3.
        const std::size_t full = stream.size() / limit, rest = stream.size() % limit;
        std::vector<std::size_t> expected(full, limit);
        if (rest) expected.push_back(rest);
        EXPECT_EQ(sizes, expected) << "limit " << limit;
        EXPECT_EQ(testsupport::JoinedIdat(chunks), stream) << "limit " << limit;
    }
}

TEST(ImageDataTest, AZlibErrorFailsTheSaveBeforeAnyImageData) {
    TPNGObject image;
    pngtest::BuildImage(image, 4, 4, 2, 8);
    // Level 10 is outside zlib's 0..9 range, so compression reports a stream error (-2).
    image.DeflateLevel = 10;
    core::TMemoryStream stream;
    try {
        image.SaveToStream(stream);
        FAIL() << "saved with an invalid compression level";
    } catch (const EPngError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not compress the image data.\r\n Description: stream error (-2)");
    }
    // The 8-byte signature and the IHDR chunk are already written when the failure occurs. IHDR
    // takes 4 length + 4 type + 13 data + 4 CRC = 25 bytes.
    EXPECT_EQ(stream.Bytes().size(), 8u + 25u) << "signature and header only";
}

TEST(ImageDataTest, ImagesWithoutAnEncodingAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(TPNGObject&, TChunkIHDR&);
    };
    // Each case spoils a valid 4x4 truecolour image. Writing chunk 1, the image data chunk of such
    // an image, must throw before any byte reaches the stream.
    const Case cases[] = {
        {"interlace method 2", [](TPNGObject& image, TChunkIHDR&) { image.InterlaceMode = 2; }},
        {"no packer for depth 3", [](TPNGObject&, TChunkIHDR& header) { header.BitDepth = 3; }},
        {"colour type 5", [](TPNGObject&, TChunkIHDR& header) { header.ColorType = 5; }},
        {"width grown after allocation", [](TPNGObject&, TChunkIHDR& header) { header.Width = 1000; }},
        {"alpha type without an alpha plane", [](TPNGObject&, TChunkIHDR& header) { header.ColorType = 6; }},
        {"zero height",
         [](TPNGObject&, TChunkIHDR& header) {
             header.Height = 0;
             // Reallocating at zero height leaves an image with no lines to write.
             header.AllocateImage();
         }},
        {"IDAT limit 0", [](TPNGObject& image, TChunkIHDR&) { image.IdatLimit = 0; }},
    };
    for (const Case& c : cases) {
        TPNGObject image;
        TChunkIHDR& header = pngtest::BuildImage(image, 4, 4, 2, 8);
        c.spoil(image, header);
        core::TMemoryStream stream;
        EXPECT_THROW(image.ChunkSequence.ItemAt(1)->WriteChunk(stream), EPngError) << c.name;
        EXPECT_TRUE(stream.Bytes().empty()) << c.name;
    }
}

TEST(ImageDataTest, ImageDataWithoutAHeaderFirstIsAnInvalidCast) {
    TPNGObject image;
    // The first chunk is an IEND, so the image data chunk cannot reach a header through the
    // sequence, and the cast to the header type fails.
    image.ChunkSequence.Append(new TChunkIEND(image));
    auto* data = new TChunkIDAT(image);
    image.ChunkSequence.Append(data);
    core::TMemoryStream stream;
    EXPECT_THROW(data->WriteChunk(stream), core::EInvalidCast);
    EXPECT_TRUE(stream.Bytes().empty());
}

// Rows of every width cover the fused pack-and-filter loop's head, body and tail.
TEST(ImageDataTest, SubFilteredTruecolourRowsRestoreToTheirPixelsAtEveryWidth) {
    for (std::uint32_t width = 1; width <= 48; ++width) {
        TPNGObject image;
        TChunkIHDR& header = pngtest::BuildImage(image, width, 3, 2, 8);
        FillNoise(header, width);
        const Bytes data = FilteredData(image);
        const std::size_t lineBytes = std::size_t{3} * width;
        ASSERT_EQ(data.size(), 3 * (lineBytes + 1));
        for (std::uint32_t y = 0; y < 3; ++y) {
            const std::uint8_t* line = &data[y * (lineBytes + 1)];
            ASSERT_EQ(line[0], 1) << "Sub";
            const Bytes restored = Unfiltered(line + 1, lineBytes, 3);
            for (std::uint32_t x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(restored[3 * x + c], image.PixelRow(y)[3 * x + 2 - c]) << "width " << width;
        }
    }
}

}  // namespace
