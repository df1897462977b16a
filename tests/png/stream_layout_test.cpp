/*
 * Checks the bytes the PNG writer lays down: the CRC helper and byte swaps, the signature, each
 * chunk's frame and payload layout, and the text and key-colour encodings. It also checks that a
 * save fails, instead of reporting success, when compression or the output stream fails. Most
 * checks frame one chunk with Save. PayloadOf then places it behind the signature so that the
 * shared chunk reader can verify its type and CRC and hand back its data.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "png/png_errors.h"
#include "png/png_image.h"
#include "png/png_stream.h"
#include "png_test_image.h"
#include "support/error_message.h"
#include "support/limited_stream.h"
#include "support/png_chunks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadChunks;

// Writes one chunk as it appears in a file (length, type, data, CRC), with no signature in front.
Bytes Save(png::TChunk& chunk) {
    core::TMemoryStream stream;
    chunk.WriteChunk(stream);
    return stream.Bytes();
}

// The payload of a single framed chunk, after checking its frame.
Bytes PayloadOf(png::TChunk& chunk, const char* type) {
    const Bytes framed = Save(chunk);
    // The reader walks a whole file, so the framed chunk goes behind the 8-byte signature. A chunk
    // framed wrongly shows up as a count other than one, another type or a bad CRC.
    Bytes file(8 + framed.size());
    std::copy(std::begin(png::PngSignature), std::end(png::PngSignature), file.begin());
    std::copy(framed.begin(), framed.end(), file.begin() + 8);
    const auto chunks = ReadChunks(file);
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].type, type);
    EXPECT_TRUE(chunks[0].crcOk);
    return chunks[0].data;
}

TEST(CrcTest, MatchesTheStandardCheckValueAndAnyWayOfSplittingTheInput) {
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    // UpdateCrc neither presets nor inverts. The caller starts the register at all ones and
    // complements the result, and the fox sentence must then give the known CRC-32 check value.
    EXPECT_EQ(~png::UpdateCrc(0xFFFFFFFFu, fox.data(), fox.size()), 0x414FA339u);

    std::mt19937 random(7);
    Bytes data(1000);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    // Splits at both ends and at several inner offsets show that the register returned for the
    // head, fed back in without inverting, continues over the tail exactly as zlib's one-pass
    // crc32 does over all 1000 bytes.
    for (std::size_t split : {0, 1, 7, 8, 9, 63, 500, 999}) {
        const std::uint32_t head = png::UpdateCrc(0xFFFFFFFFu, data.data(), split);
        const std::uint32_t whole = ~png::UpdateCrc(head, data.data() + split, data.size() - split);
        EXPECT_EQ(whole, ::crc32(0, data.data(), static_cast<uInt>(data.size()))) << split;
    }
}

TEST(ByteOrderTest, SwapsBytes) {
    EXPECT_EQ(png::SwapBytes32(0x11223344u), 0x44332211u);
    // Only the low 16 bits are swapped: 0x1122 becomes 0x2211 and the high half 0xAABB is dropped.
    EXPECT_EQ(png::SwapBytes16(0xAABB1122u), 0x2211u);
}

TEST(StreamLayoutTest, AnImageWithoutChunksSavesAsTheSignatureAlone) {
    png::TPNGObject image;
    // The eight bytes of the PNG signature and nothing more.
    EXPECT_EQ(pngtest::SaveToBytes(image), (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
}

TEST(StreamLayoutTest, IendAndHeaderHaveTheirFixedBytes) {
    png::TPNGObject image;
    png::TChunkIHDR& header = pngtest::BuildImage(image, 640, 480, 2, 8);
    // Item 2 is IEND here, since colour type 2 adds no PLTE. An empty chunk is four zero length
    // bytes, its type and its CRC.
    EXPECT_EQ(Save(*image.ChunkSequence.ItemAt(2)),
              (Bytes{0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}));
    // Length 13, then width 640 as 00 00 02 80, height 480 as 00 00 01 E0, depth 8, colour type 2,
    // three zero method bytes, then the CRC.
    EXPECT_EQ(Save(header), (Bytes{0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R',  0x00, 0x00, 0x02, 0x80, 0x00,
                                   0x00, 0x01, 0xE0, 0x08, 0x02, 0x00, 0x00, 0x00, 0xBA, 0xB3, 0x4B, 0xB3}));
}

TEST(StreamLayoutTest, HeaderTakesInterlaceFromTheImageAndWritesDepthTwoAsFour) {
    png::TPNGObject image;
    png::TChunkIHDR& header = pngtest::BuildImage(image, 5, 3, 0, 2);
    // The interlace mode is set on the image after the header exists, yet the written header
    // carries it, so the header reads it at write time. The header's own InterlaceMethod stays 0.
    image.InterlaceMode = 1;
    const Bytes payload = PayloadOf(header, "IHDR");
    // Payload offsets are width 0-3, height 4-7, depth 8, colour type 9, compression 10, filter 11
    // and interlace 12. The depth of 2 is written as 4, and the header's field is changed to 4 as
    // well.
    EXPECT_EQ(payload[8], 4) << "bit depth";
    EXPECT_EQ(payload[12], 1) << "interlace";
    EXPECT_EQ(header.BitDepth, 4);
    EXPECT_EQ(header.InterlaceMethod, 0);
}

TEST(StreamLayoutTest, PaletteTakesItsSizeFromTheHeaderAndMapsColoursThroughTheInverseGamma) {
    png::TPNGObject image;
    png::TChunkIHDR& header = pngtest::BuildImage(image, 4, 4, 3, 4);
    // An inverting table makes the mapping visible: red 10, green 20 and blue 30 come out as 245,
    // 235 and 225.
    for (int i = 0; i < 256; ++i) image.InverseGammaTable[i] = static_cast<std::uint8_t>(255 - i);
    const png::PaletteEntry first{10, 20, 30, 0};
    header.DibPalette->SetEntries(0, 1, &first);
    auto& palette = *image.ChunkSequence.FindByClass<png::TChunkPLTE>();
    // The PLTE chunk starts empty. Writing it sizes it from the header's 4-bit depth, giving 2^4 =
    // 16 entries of 3 bytes, 48 bytes in all, with entry 0 taken from the header's palette.
    ASSERT_EQ(palette.EntryCount, 0u);

    const Bytes payload = PayloadOf(palette, "PLTE");
    ASSERT_EQ(payload.size(), 48u);
    EXPECT_EQ(palette.EntryCount, 16u);
    EXPECT_EQ((Bytes(payload.begin(), payload.begin() + 3)), (Bytes{245, 235, 225}));
}

TEST(StreamLayoutTest, TextChunksJoinKeywordAndTextWithOneZero) {
    png::TPNGObject image;
    png::TChunktEXt text(image);
    text.Keyword = "Title";
    text.Text = "abc";
    // The keyword, one zero separator, then the text with no terminator. With both empty, only the
    // separator remains.
    EXPECT_EQ(PayloadOf(text, "tEXt"), (Bytes{'T', 'i', 't', 'l', 'e', 0, 'a', 'b', 'c'}));
    text.Keyword.clear();
    text.Text.clear();
    EXPECT_EQ(PayloadOf(text, "tEXt"), (Bytes{0}));
}

TEST(StreamLayoutTest, CompressedTextHoldsACompleteZlibStream) {
    png::TPNGObject image;
    png::TChunkzTXt text(image);
    text.Keyword = "Comment";
    Bytes payload = PayloadOf(text, "zTXt");
    // Writing the chunk replaced the empty text with a single space, so the stored stream inflates
    // to one space byte.
    EXPECT_EQ(text.Text, " ") << "an empty text is stored as one space";
    ASSERT_GT(payload.size(), 9u);
    EXPECT_EQ(std::string(payload.begin(), payload.begin() + 7), "Comment");
    EXPECT_EQ(payload[7], 0);
    // Byte 7 is the keyword's zero separator and byte 8 the compression method, 0. The zlib stream
    // starts at byte 9.
    EXPECT_EQ(payload[8], 0);
    EXPECT_EQ(testsupport::Inflate(Bytes(payload.begin() + 9, payload.end())), (Bytes{' '}));

    std::mt19937 random(3);
    text.Text.clear();
    // 2000 random printable characters starting from '!'. The payload must exceed 9 + 256 bytes,
    // so a long stream is checked too, and it must still inflate back to the exact text.
    for (int i = 0; i < 2000; ++i) text.Text += static_cast<char>('!' + random() % 90);
    payload = PayloadOf(text, "zTXt");
    ASSERT_GT(payload.size(), 9u + 256u);
    const Bytes inflated = testsupport::Inflate(Bytes(payload.begin() + 9, payload.end()));
    EXPECT_EQ(std::string(inflated.begin(), inflated.end()), text.Text);
}

// A text that cannot be compressed (here: a level zlib refuses) fails the
// save: a chunk is never silently missing from a file reported as written.
TEST(StreamLayoutTest, ACompressedTextThatCannotBeCompressedFailsTheSave) {
    png::TPNGObject image;
    auto* text = new png::TChunkzTXt(image);
    text->Keyword = "Comment";
    text->Text = "abc";
    image.ChunkSequence.Append(text);
    image.ChunkSequence.Append(new png::TChunkIEND(image));
    // zlib accepts levels only up to 9, so level 10 makes zlib report Z_STREAM_ERROR (-2), which
    // appears in the message.
    image.DeflateLevel = 10;
    core::TMemoryStream stream;
    EXPECT_EQ(testsupport::MessageOf<png::EPngError>([&] { image.SaveToStream(stream); }),
              "Could not compress the image data.\r\n Description: stream error (-2)");
    // Only the 8 signature bytes reach the stream, so the failing zTXt chunk, which comes first,
    // left no partial frame behind.
    EXPECT_EQ(stream.Bytes().size(), 8u) << "nothing after the signature";
}

// The key colour is stored as 16-bit samples, high byte first: grey takes
// the red byte, truecolour red, green, blue.
TEST(StreamLayoutTest, AKeyColourIsStoredAsBigEndianSamples) {
    struct Case {
        std::uint8_t colorType;
        Bytes expected;
    };
    const Case cases[] = {{0, {0x00, 0x11}}, {2, {0x00, 0x11, 0x00, 0x22, 0x00, 0x33}}};
    for (const Case& c : cases) {
        png::TPNGObject image;
        pngtest::BuildImage(image, 2, 2, c.colorType, 8);
        png::TChunktRNS transparency(image);
        // The TColor 0x332211 holds red 0x11, green 0x22 and blue 0x33. Grey stores red alone as
        // 00 11; truecolour stores all three as 16-bit pairs.
        transparency.SetKeyColor(0x332211);
        EXPECT_EQ(PayloadOf(transparency, "tRNS"), c.expected) << "colour type " << int(c.colorType);
    }
}

TEST(StreamLayoutTest, SmallChunksLayTheirFieldsOutBigEndian) {
    png::TPNGObject image;
    png::TChunktIME time(image);
    // 2005 is 0x07D5, written high byte first. Second 60 is accepted and written as given.
    time.Year = 2005;
    time.Month = 12;
    time.Day = 31;
    time.Hour = 23;
    time.Minute = 59;
    time.Second = 60;
    EXPECT_EQ(PayloadOf(time, "tIME"), (Bytes{0x07, 0xD5, 12, 31, 23, 59, 60}));

    png::TChunkgAMA gamma(image);
    // A fresh gAMA chunk holds the value 1, written as four big-endian bytes.
    EXPECT_EQ(PayloadOf(gamma, "gAMA"), (Bytes{0, 0, 0, 1}));

    png::TChunkpHYs physical(image);
    // 3780 is 0x0EC4, and 0x01020304 shows the byte order directly. The unit is the final single
    // byte.
    physical.PixelsPerUnitX = 3780;
    physical.PixelsPerUnitY = 0x01020304;
    physical.UnitSpecifier = 1;
    EXPECT_EQ(PayloadOf(physical, "pHYs"), (Bytes{0, 0, 0x0E, 0xC4, 1, 2, 3, 4, 1}));
}

TEST(StreamLayoutTest, AChunkOfAnUnknownTypeIsWrittenBackUnchanged) {
    png::TPNGObject image;
    // A type with no chunk class of its own gets a chunk that keeps its payload bytes exactly as
    // set.
    auto chunk = png::CreateChunkForType(image, {'v', 'p', 'A', 'g'});
    chunk->ResizePayload(3);
    chunk->Payload()[0] = 1;
    chunk->Payload()[1] = 2;
    chunk->Payload()[2] = 3;
    EXPECT_EQ(PayloadOf(*chunk, "vpAg"), (Bytes{1, 2, 3}));
}

TEST(StreamLayoutTest, SavingTwiceWritesTheSameBytes) {
    png::TPNGObject image;
    png::TChunkIHDR& header = pngtest::BuildImage(image, 9, 7, 0, 2);
    // The first save rewrites depth 2 as 4, as checked above. The second save therefore runs on
    // changed header state and must still produce identical bytes.
    for (std::uint32_t i = 0; i < header.DibRowBytes * header.Height; ++i)
        header.PixelData[i] = static_cast<std::uint8_t>(i * 37);
    const Bytes first = pngtest::SaveToBytes(image);
    EXPECT_EQ(pngtest::SaveToBytes(image), first);
}

// A sink that runs out of room anywhere in the file must fail the save:
// a truncated file is never reported as written.
TEST(StreamLayoutTest, EveryShortWriteFailsTheSave) {
    png::TPNGObject image;
    png::TChunkIHDR& header = pngtest::BuildImage(image, 40, 30, 3, 8);
    for (std::uint32_t i = 0; i < header.DibRowBytes * header.Height; ++i)
        header.PixelData[i] = static_cast<std::uint8_t>(i % 7);
    // IDAT chunks of 64 bytes split the image data into many frames. The cut-off points below
    // therefore fall inside the signature, header, palette, many IDAT frames and IEND alike.
    image.IdatLimit = 64;
    const std::size_t size = pngtest::SaveToBytes(image).size();
    // Every room from 0 up to one byte short must throw EWriteError, and exactly the full size
    // must succeed. So every write is checked and the measured size is exact.
    for (std::size_t room = 0; room < size; ++room) {
        testsupport::LimitedStream sink(room);
        EXPECT_THROW(image.SaveToStream(sink), core::EWriteError) << "room for " << room << " of " << size << " bytes";
    }
    testsupport::LimitedStream enough(size);
    EXPECT_NO_THROW(image.SaveToStream(enough));
}

}  // namespace
