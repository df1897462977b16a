/*
 * Tests the png-encode tool's BMP reading. bmp::ReadBmp parses a whole file held in memory into a
 * core::MemoryDib. bmp::BmpFile opens a file on disk and delivers its scan lines through
 * GetDIBits. The test pictures are written by bmptest::WriteBmp for every bit depth, header kind
 * and row order covered here; the tests compare the decoded format, packed rows and converted
 * colours with what bmptest expects. A table of damaged files checks that each one is refused with
 * a one-line bmp::EBmpError naming the reason. Sweeps over every truncation and every damaged
 * header byte check that no other kind of failure gets out.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/test_folder.h"
#include "tools/bmp_test_image.h"
#include "tools/png-encode/bmp_file.h"
#include "tools/png-encode/bmp_reader.h"

namespace {

using bmptest::HeaderKind;
using bmptest::Masks;
using bmptest::TestImage;
namespace offset = bmptest::offset;

// Eleven layouts × three header kinds × two row orders make 66 cases, plus four built once, so 70
// in all. Each name is unique because googletest uses it as the test name.
std::vector<TestImage> FormatCases() {
    std::vector<TestImage> cases;
    const std::pair<HeaderKind, const char*> headers[] = {
        {HeaderKind::Info, "Info"}, {HeaderKind::V4, "V4"}, {HeaderKind::V5, "V5"}};
    struct Layout {
        int bits;
        bool bitfields;
        Masks masks;
        const char* name;
    };
    // Layouts without bit-fields pass empty masks. The swapped and ten-bit-per-channel masks check
    // that the reader follows the masks the file gives, not only the usual ones.
    const Layout layouts[] = {
        {1, false, {}, "Bits1"},
        {4, false, {}, "Bits4"},
        {8, false, {}, "Bits8"},
        {24, false, {}, "Bits24"},
        {16, false, {}, "Bits16Rgb555"},
        {16, true, bmptest::Masks555, "Bits16Fields555"},
        {16, true, bmptest::Masks565, "Bits16Fields565"},
        {32, false, {}, "Bits32Rgb"},
        {32, true, bmptest::Masks888, "Bits32Fields888"},
        {32, true, {0x0000FF, 0x00FF00, 0xFF0000}, "Bits32FieldsSwapped"},
        {32, true, {0x3FF00000, 0x000FFC00, 0x000003FF}, "Bits32Fields101010"},
    };
    for (const Layout& layout : layouts)
        for (const auto& [header, headerName] : headers)
            for (bool topDown : {false, true}) {
                TestImage image =
                    bmptest::MakeImage(std::string(layout.name) + headerName + (topDown ? "TopDown" : "BottomUp"),
                                       layout.bits, 13, 5, topDown, header, layout.bitfields, layout.masks);
                // A non-zero padding byte in the file, while expected rows use 0, shows whether
                // the reader clears row padding.
                image.paddingByte = 0xA5;
                image.gap = header == HeaderKind::V4 ? 6 : 0;  // pixels start where the offset says
                cases.push_back(std::move(image));
            }
    // Four cases outside the grid, each built in one row order only.
    cases.push_back(bmptest::MakeImage("Bits16Fields565V3", 16, 13, 5, false, HeaderKind::V3, true, bmptest::Masks565));
    cases.push_back(bmptest::MakeImage("Bits8ShortTable", 8, 13, 5, false, HeaderKind::Info, false, {}, 5));
    cases.push_back(bmptest::MakeImage("Bits4ShortTableTopDown", 4, 13, 5, true, HeaderKind::V5, false, {}, 3));
    cases.push_back(bmptest::MakeImage("Bits1OneColour", 1, 13, 5, false, HeaderKind::Info, false, {}, 1));
    return cases;
}

// A 40-byte header with a negative height asks for 24-bit top-down rows, so every source format
// converts to BGR with row 0 at the top.
std::vector<std::uint8_t> TopDownBgr(const core::MemoryDib& dib) {
    core::BitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = dib.Format().width;
    info.bmiHeader.biHeight = -dib.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const auto stride = static_cast<std::size_t>(core::MemoryDib::RowBytes(dib.Format().width, 24));
    std::vector<std::uint8_t> bgr(stride * static_cast<std::size_t>(dib.Height()));
    // Every line must be delivered, or the colour checks below would compare bytes that were never
    // written.
    EXPECT_EQ(dib.GetDIBits(0, dib.Height(), bgr.data(), info), dib.Height());
    return bgr;
}

class BmpReaderFormats : public testing::TestWithParam<TestImage> {};

TEST_P(BmpReaderFormats, KeepsFormatRowsAndColours) {
    const TestImage& image = GetParam();
    const core::MemoryDib dib = bmp::ReadBmp(bmptest::WriteBmp(image));

    const core::DibFormat& format = dib.Format();
    EXPECT_EQ(format.width, image.width);
    // A top-down file keeps its negative height in the format.
    EXPECT_EQ(format.height, image.topDown ? -image.height : image.height);
    EXPECT_EQ(format.bitCount, image.bitCount);
    // ASSERT, not EXPECT, so the loop below never indexes past the shorter table.
    ASSERT_EQ(format.colors.size(), image.colors.size());
    for (std::size_t i = 0; i < image.colors.size(); ++i) {
        EXPECT_EQ(format.colors[i].rgbRed, image.colors[i].rgbRed) << i;
        EXPECT_EQ(format.colors[i].rgbGreen, image.colors[i].rgbGreen) << i;
        EXPECT_EQ(format.colors[i].rgbBlue, image.colors[i].rgbBlue) << i;
    }
    // Rows arrive in picture order, with the file's padding junk cleared.
    for (int y = 0; y < image.height; ++y) {
        // ScanLine(y) is row y in picture order whatever the file's order, and expected rows carry
        // zero padding.
        const std::vector<std::uint8_t> expected = bmptest::PackedRow(image, y, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(dib.ScanLine(y), dib.ScanLine(y) + dib.Stride()), expected) << "row " << y;
    }

    const std::vector<std::uint8_t> bgr = TopDownBgr(dib);
    const auto stride = static_cast<std::size_t>(core::MemoryDib::RowBytes(image.width, 24));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto rgb = bmptest::ExpectedRgb(image, x, y);
            const std::uint8_t* pixel = &bgr[y * stride + 3 * static_cast<std::size_t>(x)];
            // The delivered bytes are blue, green, red, so they are reversed before comparing with
            // the expected RGB.
            ASSERT_EQ((std::array<std::uint8_t, 3>{pixel[2], pixel[1], pixel[0]}), rgb) << "x " << x << " y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, BmpReaderFormats, testing::ValuesIn(FormatCases()),
                         [](const testing::TestParamInfo<TestImage>& info) { return info.param.name; });

// Widths 1 to 17 leave every possible number of used bits in a row's last byte at 1 and 4 bits per
// pixel. With 0xFF padding, any stray bit left in that byte shows up.
TEST(BmpReader, PacksIndexedRowsOfEveryWidth) {
    for (int bits : {1, 4})
        for (int width = 1; width <= 17; ++width) {
            TestImage image = bmptest::MakeImage("", bits, width, 3, false, HeaderKind::Info);
            image.paddingByte = 0xFF;
            const core::MemoryDib dib = bmp::ReadBmp(bmptest::WriteBmp(image));
            for (int y = 0; y < 3; ++y)
                ASSERT_EQ(std::vector<std::uint8_t>(dib.ScanLine(y), dib.ScanLine(y) + dib.Stride()),
                          bmptest::PackedRow(image, y, 0))
                    << bits << " bits, width " << width << ", row " << y;
        }
}

// Without bit-field compression a 16-bit file is 5-5-5. Writing 5-6-5 masks into the V4 mask
// fields must not change the masks that are read back.
TEST(BmpReader, IgnoresMaskFieldsOfUncompressedV4Headers) {
    const TestImage image = bmptest::MakeImage("", 16, 7, 3, false, HeaderKind::V4);
    std::vector<std::uint8_t> file = bmptest::WriteBmp(image);
    bmptest::Poke32(file, offset::Masks, 0xF800);
    bmptest::Poke32(file, offset::Masks + 4, 0x07E0);
    bmptest::Poke32(file, offset::Masks + 8, 0x001F);
    const core::MemoryDib dib = bmp::ReadBmp(file);
    EXPECT_EQ(dib.Format().redMask, bmptest::Masks555.red);
    EXPECT_EQ(dib.Format().greenMask, bmptest::Masks555.green);
    EXPECT_EQ(dib.Format().blueMask, bmptest::Masks555.blue);
}

// ---- Refused input ----

std::vector<std::uint8_t> Bmp8() {
    // Each helper builds a fresh file on every call, so each change works on its own copy.
    return bmptest::WriteBmp(bmptest::MakeImage("", 8, 13, 5, false, HeaderKind::Info));
}
std::vector<std::uint8_t> Bmp4() {
    return bmptest::WriteBmp(bmptest::MakeImage("", 4, 13, 5, false, HeaderKind::Info));
}
std::vector<std::uint8_t> Bmp24() {
    return bmptest::WriteBmp(bmptest::MakeImage("", 24, 13, 5, false, HeaderKind::Info));
}
std::vector<std::uint8_t> Bmp16Fields() {
    return bmptest::WriteBmp(bmptest::MakeImage("", 16, 13, 5, false, HeaderKind::Info, true, bmptest::Masks565));
}
std::vector<std::uint8_t> Bmp32V5() {
    // Top-down, unlike the other helpers.
    return bmptest::WriteBmp(bmptest::MakeImage("", 32, 13, 5, true, HeaderKind::V5));
}

struct BadInput {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    // Only a part of the message is required, so the rest of its wording may change.
    const char* messagePart;
};

// Building the file is deferred until the test runs; each call builds the base and then applies
// the change.
template <typename Change>
std::function<std::vector<std::uint8_t>()> Changed(std::vector<std::uint8_t> (*base)(), Change change) {
    return [=] {
        std::vector<std::uint8_t> file = base();
        change(file);
        return file;
    };
}

auto Set32(std::size_t at, std::uint32_t value) {
    return [=](std::vector<std::uint8_t>& file) { bmptest::Poke32(file, at, value); };
}
auto Set16(std::size_t at, std::uint16_t value) {
    return [=](std::vector<std::uint8_t>& file) { bmptest::Poke16(file, at, value); };
}
auto CutTo(std::size_t size) {
    return [=](std::vector<std::uint8_t>& file) { file.resize(size); };
}
auto SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return [=](std::vector<std::uint8_t>& file) {
        bmptest::Poke32(file, offset::Masks, red);
        bmptest::Poke32(file, offset::Masks + 4, green);
        bmptest::Poke32(file, offset::Masks + 8, blue);
    };
}

// Compression values are the BMP codes: 1 RLE8, 2 RLE4, 3 bit-fields, 4 JPEG, 5 PNG, 6 alpha
// bit-fields. 54 is the 14-byte file header plus the 40-byte info header, and 54 + 1024 leaves a
// full 256-entry table but no pixels. The Huge sizes pass the size checks but need more pixel data
// than the file holds, so the reader's size arithmetic must not overflow. 0xFC00 shares bit 10
// with green, 0xF400 skips bit 11, and 0x1F0000 lies above bit 15.
const BadInput BadInputs[] = {
    {"Empty", [] { return std::vector<std::uint8_t>{}; }, "not a BMP"},
    {"OneByte", [] { return std::vector<std::uint8_t>{'B'}; }, "not a BMP"},
    {"OtherSignature", Changed(Bmp24, [](auto& f) { f[1] = 'A'; }), "not a BMP"},
    {"TextFile", [] { return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }, "not a BMP"},
    {"FileHeaderCut", Changed(Bmp24, CutTo(16)), "truncated"},
    {"InfoHeaderCut", Changed(Bmp24, CutTo(34)), "truncated"},
    {"V5HeaderCut", Changed(Bmp32V5, CutTo(14 + 100)), "truncated"},
    {"CoreHeader", Changed(Bmp24, Set32(offset::HeaderSize, 12)), "OS/2"},
    {"Os2V2Header", Changed(Bmp24, Set32(offset::HeaderSize, 64)), "header size"},
    {"HugeHeaderSize", Changed(Bmp24, Set32(offset::HeaderSize, 0xFFFFFFFF)), "header size"},
    {"TwoPlanes", Changed(Bmp24, Set16(offset::Planes, 2)), "planes"},
    {"ZeroBitCount", Changed(Bmp24, Set16(offset::BitCount, 0)), "bit count"},
    {"TwoBitPixels", Changed(Bmp4, Set16(offset::BitCount, 2)), "bit count"},
    {"FortyEightBitPixels", Changed(Bmp24, Set16(offset::BitCount, 48)), "bit count"},
    {"Rle8", Changed(Bmp8, Set32(offset::Compression, 1)), "RLE"},
    {"Rle4", Changed(Bmp4, Set32(offset::Compression, 2)), "RLE"},
    {"Jpeg", Changed(Bmp24, Set32(offset::Compression, 4)), "JPEG or PNG"},
    {"Png", Changed(Bmp24, Set32(offset::Compression, 5)), "JPEG or PNG"},
    {"AlphaBitfields", Changed(Bmp16Fields, Set32(offset::Compression, 6)), "compression 6"},
    {"UnknownCompression", Changed(Bmp24, Set32(offset::Compression, 0x20)), "compression"},
    {"BitfieldsOn24Bits", Changed(Bmp24, Set32(offset::Compression, 3)), "bit-field"},
    {"BitfieldsOn8Bits", Changed(Bmp8, Set32(offset::Compression, 3)), "bit-field"},
    {"ZeroWidth", Changed(Bmp24, Set32(offset::Width, 0)), "size"},
    {"NegativeWidth", Changed(Bmp24, Set32(offset::Width, 0xFFFFFFF3)), "size"},
    {"ZeroHeight", Changed(Bmp24, Set32(offset::Height, 0)), "size"},
    {"LowestHeight", Changed(Bmp24, Set32(offset::Height, 0x80000000)), "size"},
    {"HugeWidth", Changed(Bmp24, Set32(offset::Width, 0x7FFFFFFF)), "truncated"},
    {"HugeHeight", Changed(Bmp24, Set32(offset::Height, 0x7FFFFFFF)), "truncated"},
    {"HugeTopDownHeight", Changed(Bmp24, Set32(offset::Height, 0x80000001)), "truncated"},
    {"HugeBothWays32Bits",
     Changed(Bmp32V5,
             [](auto& f) {
                 // The comma operator runs both pokes in one statement.
                 bmptest::Poke32(f, offset::Width, 0x7FFFFFFF), bmptest::Poke32(f, offset::Height, 0x7FFFFFFF);
             }),
     "truncated"},
    {"PixelOffsetPastEnd", Changed(Bmp24, Set32(offset::PixelOffset, 0xFFFFFFFF)), "past the end"},
    {"PixelOffsetIntoHeader", Changed(Bmp24, Set32(offset::PixelOffset, 20)), "into the headers"},
    {"PixelOffsetIntoColourTable", Changed(Bmp8, Set32(offset::PixelOffset, 54 + 4)), "into the headers"},
    {"PixelOffsetIntoMasks", Changed(Bmp16Fields, Set32(offset::PixelOffset, 58)), "into the headers"},
    {"PixelsShortByOneByte",
     [] {
         auto f = Bmp24();
         f.pop_back();
         return f;
     },
     "truncated"},
    {"PixelsMissing", Changed(Bmp8, CutTo(54 + 1024)), "truncated"},
    {"MoreColoursThanIndices", Changed(Bmp8, Set32(offset::ColorsUsed, 257)), "colours"},
    {"HugeColourCount", Changed(Bmp4, Set32(offset::ColorsUsed, 0xFFFFFFFF)), "colours"},
    {"ColourTableCut", Changed(Bmp8, CutTo(54 + 500)), "colour table"},
    {"MasksCut", Changed(Bmp16Fields, CutTo(60)), "masks"},
    {"RedMaskZero", Changed(Bmp16Fields, SetMasks(0, 0x07E0, 0x001F)), "red bit-field mask is zero"},
    {"GreenMaskZero", Changed(Bmp16Fields, SetMasks(0xF800, 0, 0x001F)), "green bit-field mask is zero"},
    {"BlueMaskZero", Changed(Bmp16Fields, SetMasks(0xF800, 0x07E0, 0)), "blue bit-field mask is zero"},
    {"MasksOverlap", Changed(Bmp16Fields, SetMasks(0xFC00, 0x07E0, 0x001F)), "overlap"},
    {"MaskNotContiguous", Changed(Bmp16Fields, SetMasks(0xF400, 0x03E0, 0x001F)), "not contiguous"},
    {"MaskBeyondSixteenBits", Changed(Bmp16Fields, SetMasks(0x1F0000, 0x07E0, 0x001F)), "exceeds"},
};

// Prints just the case's name, since the struct holds a std::function googletest cannot show.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class BmpReaderRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(BmpReaderRefuses, WithOneLineMessage) {
    const std::vector<std::uint8_t> file = GetParam().make();
    try {
        bmp::ReadBmp(file);
        // Reached only if the bad file was accepted.
        FAIL() << "accepted";
    } catch (const bmp::EBmpError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
        // The message must be a single line, with no carriage return or line feed.
        EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BmpReaderRefuses, testing::ValuesIn(BadInputs),
                         [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// Reading any bytes either yields a bitmap the file can hold or raises EBmpError.
void ExpectReadOrRefuse(const std::vector<std::uint8_t>& file, const std::string& what) {
    try {
        const core::MemoryDib dib = bmp::ReadBmp(file);
        EXPECT_LE(dib.Stride() * static_cast<std::size_t>(dib.Height()), file.size()) << what;
    } catch (const bmp::EBmpError&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << ": " << error.what();
    }
}

// The bases cover 8, 4 and 16 bits with bit-fields, 32 bits with a V5 header, top-down, a
// one-colour 1-bit V4 file and a V3 file with bit-fields.
std::vector<std::vector<std::uint8_t>> SweepBases() {
    return {Bmp8(),
            Bmp4(),
            Bmp16Fields(),
            Bmp32V5(),
            bmptest::WriteBmp(bmptest::MakeImage("", 1, 9, 3, true, HeaderKind::V4, false, {}, 1)),
            bmptest::WriteBmp(bmptest::MakeImage("", 32, 3, 2, false, HeaderKind::V3, true, bmptest::Masks888))};
}

// Every prefix shorter than the whole file must be refused, so no byte of these files may be
// optional to the reader.
TEST(BmpReader, RefusesEveryTruncation) {
    for (const std::vector<std::uint8_t>& base : SweepBases())
        for (std::size_t size = 0; size < base.size(); ++size)
            EXPECT_THROW(bmp::ReadBmp(std::vector<std::uint8_t>(base.begin(), base.begin() + size)), bmp::EBmpError)
                << "size " << size << " of " << base.size();
}

TEST(BmpReader, SurvivesDamagedHeaders) {
    for (const std::vector<std::uint8_t>& base : SweepBases()) {
        // Only the low two bytes of the pixel offset are read, little-endian; the headers, masks
        // and colour table all lie below it.
        const std::size_t headersEnd = base[offset::PixelOffset] | base[offset::PixelOffset + 1] << 8;
        for (std::size_t at = 0; at < headersEnd; ++at)
            for (const int value : {0x00, 0x01, 0x7F, 0x80, 0xFF, base[at] ^ 0x10}) {
                std::vector<std::uint8_t> file = base;
                file[at] = static_cast<std::uint8_t>(value);
                ExpectReadOrRefuse(file, "byte " + std::to_string(at) + " = " + std::to_string(value));
            }
    }
}

// ---- Reading rows from the file ----

std::string WriteFile(const testsupport::TestFolder& folder, const std::vector<std::uint8_t>& bytes) {
    // The name is fixed, so a second call in the same folder overwrites the first file.
    std::string path = (folder.Path() / "in.bmp").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// What GetDIBits hands over for scan lines [start, start + count) at `bits`
// per pixel, rows bottom-up or top-down as asked.
struct Delivery {
    int lines = 0;
    std::vector<std::uint8_t> bits;
    core::BitmapInfo info{};
};

// The buffer starts filled with 0xEE, so bytes that are never written or padding that is never
// cleared stay visible. The height is taken as absolute, and topDown picks its sign.
Delivery Deliver(const core::DeviceBitmap& bitmap, int bits, bool topDown, int start, int count) {
    const core::BitmapRecord record = bitmap.Record();
    const int height = record.bmHeight < 0 ? -record.bmHeight : record.bmHeight;
    Delivery delivery;
    delivery.info.bmiHeader = {40, record.bmWidth, topDown ? -height : height, 1, static_cast<std::uint16_t>(bits)};
    const auto stride = static_cast<std::size_t>(core::MemoryDib::RowBytes(record.bmWidth, bits));
    delivery.bits.assign(stride * static_cast<std::size_t>(count), 0xEE);
    delivery.lines = bitmap.GetDIBits(start, count, delivery.bits.data(), delivery.info);
    return delivery;
}

// Scan lines [start, start + count), asked for bottom-up or top-down, hold
// the picture's rows, with the file's padding junk cleared.
void ExpectRowsDelivered(const bmp::BmpFile& file, const TestImage& image, int start, int count, bool topDown) {
    const auto lineOfRow = [&](int y) { return topDown ? y - start : image.height - 1 - y - start; };
    const Delivery bgr = Deliver(file, 24, topDown, start, count);
    ASSERT_EQ(bgr.lines, count);
    const auto stride = static_cast<std::size_t>(core::MemoryDib::RowBytes(image.width, 24));
    for (int y = 0; y < image.height; ++y) {
        const int line = lineOfRow(y);
        // Rows outside the lines asked for were not delivered and are skipped.
        if (line < 0 || line >= count) continue;
        const std::uint8_t* row = &bgr.bits[static_cast<std::size_t>(line) * stride];
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = row + std::ptrdiff_t{3} * x;
            ASSERT_EQ((std::array<std::uint8_t, 3>{pixel[2], pixel[1], pixel[0]}), bmptest::ExpectedRgb(image, x, y))
                << "x " << x << " y " << y << (topDown ? " top-down" : " bottom-up");
        }
        // Every byte after the pixels up to the stride must be 0, not the 0xEE fill.
        EXPECT_EQ(std::vector<std::uint8_t>(row + std::ptrdiff_t{3} * image.width, row + stride),
                  std::vector<std::uint8_t>(stride - std::size_t{3} * image.width, 0))
            << "padding of row " << y;
    }
    // Only indexed formats are also read back at their own depth; 16- and 32-bit images stop here.
    if (image.bitCount > 8) return;
    const Delivery indices = Deliver(file, image.bitCount, topDown, start, count);
    ASSERT_EQ(indices.lines, count);
    const auto indexStride = static_cast<std::size_t>(core::MemoryDib::RowBytes(image.width, image.bitCount));
    for (int y = 0; y < image.height; ++y) {
        const int line = lineOfRow(y);
        if (line < 0 || line >= count) continue;
        const auto* row = &indices.bits[static_cast<std::size_t>(line) * indexStride];
        EXPECT_EQ(std::vector<std::uint8_t>(row, row + indexStride), bmptest::PackedRow(image, y, 0)) << "row " << y;
    }
    // The colour table comes back as blue, green, red with a zero fourth byte.
    for (std::size_t i = 0; i < image.colors.size(); ++i)
        EXPECT_EQ(indices.info.bmiColors[i],
                  (core::RGBQuad{image.colors[i].rgbBlue, image.colors[i].rgbGreen, image.colors[i].rgbRed, 0}))
            << "colour " << i;
}

class BmpFileFormats : public testing::TestWithParam<TestImage> {};

// Rows, read where the file keeps them, come out as the picture holds them:
// in every order asked for, with the file's padding junk cleared.
TEST_P(BmpFileFormats, DeliversThePicturesRows) {
    const TestImage& image = GetParam();
    const testsupport::TestFolder folder;
    // The file on disk stays open in BmpFile, and rows are read from it on demand.
    const bmp::BmpFile file(WriteFile(folder, bmptest::WriteBmp(image)));
    const core::BitmapRecord record = file.Record();
    EXPECT_EQ(record.bmWidth, image.width);
    EXPECT_EQ(record.bmHeight, image.topDown ? -image.height : image.height);
    EXPECT_EQ(record.bmBitsPixel, image.bitCount);

    // The whole picture, which may be read in one go, and all but scan line 0, which is read row by row.
    for (const bool topDown : {false, true}) {
        ExpectRowsDelivered(file, image, 0, image.height, topDown);
        ExpectRowsDelivered(file, image, 1, image.height - 1, topDown);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, BmpFileFormats, testing::ValuesIn(FormatCases()),
                         [](const testing::TestParamInfo<TestImage>& info) { return info.param.name; });

// The message is the reason alone; png-encode puts the file name before it.
TEST(BmpFile, RefusesFilesItCannotReadWithOneLine) {
    const testsupport::TestFolder folder;
    const std::vector<std::uint8_t> whole = Bmp8();
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // A missing file, a directory and a file cut in half, each paired with the text its message
    // must contain.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(folder.Path() / "missing.bmp").string(), "No such file"},
        {folder.Path().string(), "directory"},
        {WriteFile(folder, half), "truncated"},
    };
    for (const auto& bad : cases) {
        try {
            bmp::BmpFile file(bad.path);
            ADD_FAILURE() << bad.path << " was accepted";
        } catch (const bmp::EBmpError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
            // The message must not span lines.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// A file cut short after it was opened delivers nothing rather than junk.
TEST(BmpFile, DeliversNoLinesOfAFileCutShortSinceOpening) {
    const testsupport::TestFolder folder;
    const std::string path = WriteFile(folder, Bmp8());
    const bmp::BmpFile file(path);
    // Cuts off the last pixel byte after the file was opened and its headers checked.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    // Asking for 24 bits from the 8-bit file converts the rows; asking for 8 bits reads them as
    // stored.
    EXPECT_EQ(Deliver(file, 24, false, 0, 5).lines, 0) << "converted row by row";
    EXPECT_EQ(Deliver(file, 8, false, 0, 5).lines, 0) << "read in one go";
}

}  // namespace
