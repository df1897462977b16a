/*
 * Tests the image object and the pieces around it. These include the default and emptied state of
 * TPNGObject, how it finds its header chunk, and the registry that maps four-byte chunk types to
 * chunk classes. Further tests cover the pointer list behind the chunk sequence, copying whole
 * images and single chunks, the transparency kind, and the exact texts of the error classes.
 * Images are built with BuildImage or by appending chunks to ChunkSequence by hand. The copy test
 * compares saved bytes, so a copy must save exactly like its source once the settings a copy does
 * not carry are put back.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "core/memory_dib.h"
#include "png/png_errors.h"
#include "png/png_image.h"
#include "png/pnglang.h"
#include "png_test_image.h"
#include "support/error_message.h"

namespace {

using namespace png;
using testsupport::MessageOf;

// The identity gamma table, byte i mapping to i, which a new or emptied image is expected to hold.
std::array<std::uint8_t, 256> Identity() {
    std::array<std::uint8_t, 256> table;
    std::iota(table.begin(), table.end(), 0);
    return table;
}

TEST(ImageObjectTest, ANewImageIsEmptyWithDefaultSettings) {
    TPNGObject image;
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    // Defaults are: only the Sub filter, deflate level 7, IDAT chunks of up to 65535 bytes, and no
    // interlacing.
    EXPECT_EQ(image.RowFilters, FilterBit(pfSub));
    EXPECT_EQ(image.DeflateLevel, 7);
    EXPECT_EQ(image.IdatLimit, 65535);
    EXPECT_EQ(image.InterlaceMode, 0);
    // Without a header, palette, transparency and row access throw, while RowGeometry reports zero
    // sizes instead.
    EXPECT_EQ(MessageOf<EPNGHeaderNotPresent>([&] { image.GetPalette(); }),
              "This operation is not valid because the current image contains no valid header.");
    EXPECT_THROW(image.GetTransparent(), EPNGHeaderNotPresent);
    EXPECT_THROW(image.PixelRow(0), EPNGHeaderNotPresent);
    EXPECT_EQ(image.RowGeometry().rowBytes, 0u);
    EXPECT_EQ(image.RowGeometry().pixelStride, 0u);
}

TEST(ImageObjectTest, AssigningNullEmptiesTheImageButKeepsItsSettings) {
    TPNGObject image;
    pngtest::BuildImage(image, 3, 3, 2, 8);
    image.InverseGammaTable.fill(9);
    image.RowFilters = AllFilters;
    image.DeflateLevel = 2;
    // Assign(nullptr) drops the chunks and resets both gamma tables to identity. It leaves the
    // filter set and deflate level as they were.
    image.Assign(nullptr);
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_EQ(image.InverseGammaTable, Identity());
    EXPECT_EQ(image.DecodeGammaTable, Identity());
    EXPECT_EQ(image.RowFilters, AllFilters);
    EXPECT_EQ(image.DeflateLevel, 2);
}

TEST(ImageObjectTest, OnlyAHeaderInFirstPlaceCountsAsHeader) {
    TPNGObject image;
    image.ChunkSequence.Append(new TChunkIEND(image));
    image.ChunkSequence.Append(new TChunkIHDR(image));
    // Only position 0 counts, so an IHDR further down is ignored. A chunk asking for its owner
    // header gets a cast failure, because the first chunk is an IEND.
    EXPECT_FALSE(image.HasHeader());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_THROW(image.HeaderChunk(), EPNGHeaderNotPresent);
    EXPECT_THROW(image.ChunkSequence.ItemAt(0)->OwnerHeader(), core::EInvalidCast);
}

TEST(ChunkRegistryTest, TypesMapToTheirClassesExactly) {
    TPNGObject image;
    // Type matching is case-sensitive: lower-case ihdr and an unknown type both fall back to the
    // plain TChunk, which keeps the type bytes it was created with.
    const std::pair<const char*, const TChunkClass*> known[] = {
        {"IEND", &TChunkIEND::Class}, {"IHDR", &TChunkIHDR::Class}, {"IDAT", &TChunkIDAT::Class},
        {"PLTE", &TChunkPLTE::Class}, {"gAMA", &TChunkgAMA::Class}, {"tRNS", &TChunktRNS::Class},
        {"pHYs", &TChunkpHYs::Class}, {"tIME", &TChunktIME::Class}, {"tEXt", &TChunktEXt::Class},
        {"zTXt", &TChunkzTXt::Class}, {"ihdr", &TChunk::Class},     {"abCd", &TChunk::Class},
    };
    for (const auto& [type, chunkClass] : known) {
        const ChunkTypeBytes bytes{std::uint8_t(type[0]), std::uint8_t(type[1]), std::uint8_t(type[2]),
                                   std::uint8_t(type[3])};
        const auto chunk = CreateChunkForType(image, bytes);
        EXPECT_EQ(&chunk->ClassType(), chunkClass) << type;
        EXPECT_EQ(chunk->ChunkType, bytes) << type;
        // A new gAMA chunk starts with its 4-byte payload; every other class starts empty.
        EXPECT_EQ(chunk->PayloadSize(), chunkClass == &TChunkgAMA::Class ? 4u : 0u) << type;
    }
    EXPECT_EQ(TChunkzTXt::TypeFromClass(), "zTXt");
    EXPECT_EQ(TChunk::TypeFromClass(), "");
}

TEST(ChunkRegistryTest, WithoutTheRegistryEveryTypeGetsThePlainChunk) {
    TPNGObject image;
    // Releasing the class table makes creation fall back to TChunk even for IHDR. Re-registering
    // right after the creation restores the table for later tests.
    ReleaseChunkClasses();
    const auto chunk = CreateChunkForType(image, {'I', 'H', 'D', 'R'});
    RegisterStandardChunks();
    EXPECT_EQ(&chunk->ClassType(), &TChunk::Class);
    EXPECT_EQ(chunk->ChunkType, (ChunkTypeBytes{'I', 'H', 'D', 'R'}));
}

TEST(PictureRegistryTest, ThePngClassIsRegisteredForItsExtension) {
    // The picture registry is looked up by extension, and its entry must name this class's
    // GraphicClass.
    const core::TPicture::FileFormat* format = core::TPicture::FindFileFormat("png");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->description, "Portable Network Graphics");
    EXPECT_EQ(format->graphicClass, &TPNGObject::GraphicClass);
}

TEST(PointerListTest, ExtractRemovesTheLastPlaceHoldingThePointer) {
    int a, b, c;
    TPNGPointerList list(nullptr);
    // The list holds a, b, c, b, a. Extract(&b) removes the second b at index 3, leaving a, b, c,
    // a, so b stays at 1 and a moves to 3.
    for (void* item : {(void*)&a, (void*)&b, (void*)&c, (void*)&b, (void*)&a}) list.Append(item);
    EXPECT_EQ(list.Extract(&b), &b);
    ASSERT_EQ(list.ItemCount(), 4u);
    EXPECT_EQ(list.ItemAt(1), &b);
    EXPECT_EQ(list.ItemAt(3), &a);

    int stranger;
    // A pointer not in the list yields null and changes nothing. Out-of-range indices read as
    // null, and writes to them are ignored.
    EXPECT_EQ(list.Extract(&stranger), nullptr);
    EXPECT_EQ(list.ItemCount(), 4u);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    EXPECT_EQ(list.ItemAt(4), nullptr);
    list.SetItemAt(4, &stranger);
    list.SetItemAt(-1, &stranger);
    EXPECT_EQ(list.ItemAt(3), &a);
    list.SetItemCount(0);
    EXPECT_EQ(list.ItemCount(), 0u);
}

TEST(PointerListTest, FindByClassFindsDescendantsToo) {
    TPNGObject image;
    pngtest::BuildImage(image, 1, 1, 2, 8);
    auto* compressed = new TChunkzTXt(image);
    image.ChunkSequence.Append(compressed);
    // zTXt derives from tEXt, so a search for tEXt returns it. The truecolour image built here has
    // no PLTE.
    EXPECT_EQ(image.ChunkSequence.FindByClass<TChunktEXt>(), compressed);
    EXPECT_EQ(image.ChunkSequence.FindByClass<TChunkPLTE>(), nullptr);
}

// An image with a chunk of every kind the writer knows, in file order.
void FillRichImage(TPNGObject& image) {
    // A 5x4 indexed image at 4 bits. Its pixel bytes get the pattern i * 29, cut to a byte, so
    // copies can be compared.
    TChunkIHDR& header = pngtest::BuildImage(image, 5, 4, 3, 4);
    for (std::uint32_t i = 0; i < header.DibRowBytes * header.Height; ++i)
        header.PixelData[i] = static_cast<std::uint8_t>(i * 29);
    const PaletteEntry entry{1, 2, 3, 0};
    // Entry 5 is changed in the palette object and then copied into the DIB colour table, so both
    // places carry it.
    header.DibPalette->SetEntries(5, 1, &entry);
    header.PaletteToDibColors(*header.DibPalette);
    TChunk* data = image.ChunkSequence.ItemAt(2);
    TChunk* end = image.ChunkSequence.ItemAt(3);
    // IDAT and IEND are taken out and appended again last, so the ancillary chunks land after the
    // palette and before the image data.
    image.ChunkSequence.Extract(data);
    image.ChunkSequence.Extract(end);
    auto* transparency = new TChunktRNS(image);
    image.ChunkSequence.Append(transparency);
    transparency->SetKeyColor(0x030201);
    auto* gamma = new TChunkgAMA(image);
    gamma->SetGammaValue(45455);
    auto* text = new TChunktEXt(image);
    text->Keyword = "Software";
    text->Text = "Tivalo";
    auto* physical = new TChunkpHYs(image);
    physical->PixelsPerUnitX = 3780;
    physical->PixelsPerUnitY = 3779;
    physical->UnitSpecifier = 1;
    auto* time = new TChunktIME(image);
    time->Year = 2026;
    time->Month = 12;
    time->Day = 12;
    time->Hour = 18;
    time->Minute = 30;
    time->Second = 5;
    auto* compressed = new TChunkzTXt(image);
    compressed->Keyword = "Comment";
    compressed->Text = "Taken with Tivalo";
    // An unknown type gets a plain chunk; its 2-byte payload gives the copy and the save some data
    // to carry.
    auto unknown = CreateChunkForType(image, {'v', 'p', 'A', 'g'});
    unknown->ResizePayload(2);
    // release() gives up the smart pointer's hold, so the sequence receives the raw pointer.
    for (TChunk* chunk :
         std::initializer_list<TChunk*>{gamma, physical, time, text, compressed, unknown.release(), data, end})
        image.ChunkSequence.Append(chunk);
}

TEST(ImageCopyTest, CopiesChunksSettingsAndPixelsButNotTheGammaTables) {
    TPNGObject source;
    FillRichImage(source);
    source.InterlaceMode = 1;
    source.IdatLimit = 1000;
    source.DeflateLevel = 9;
    source.RowFilters = AllFilters;
    source.InverseGammaTable.fill(3);

    TPNGObject copy;
    copy.Assign(&source);
    // The copy has the same chunk classes in the same order, each pointing back to the copy as its
    // owner.
    ASSERT_EQ(copy.ChunkSequence.ItemCount(), source.ChunkSequence.ItemCount());
    for (std::uint32_t i = 0; i < copy.ChunkSequence.ItemCount(); ++i) {
        EXPECT_EQ(&copy.ChunkSequence.ItemAt(i)->ClassType(), &source.ChunkSequence.ItemAt(i)->ClassType()) << i;
        EXPECT_EQ(&copy.ChunkSequence.ItemAt(i)->OwnerImage, &copy);
    }
    EXPECT_EQ(copy.InterlaceMode, 1);
    EXPECT_EQ(copy.IdatLimit, 65535) << "a limit below 65535 is raised";
    EXPECT_EQ(copy.DeflateLevel, 9);
    EXPECT_EQ(copy.RowFilters, AllFilters);
    // Interlace mode, deflate level and filter set carry over; the inverse gamma table does not
    // and stays identity.
    EXPECT_EQ(copy.InverseGammaTable, Identity());

    const TChunkIHDR& from = source.HeaderChunk();
    const TChunkIHDR& to = copy.HeaderChunk();
    // Pixel buffers are separate allocations with equal contents. Both the DIB colour table and
    // the palette object carry the changed entry 5.
    EXPECT_NE(to.PixelData, from.PixelData);
    EXPECT_TRUE(std::equal(from.PixelData, from.PixelData + std::size_t{from.DibRowBytes} * from.Height, to.PixelData));
    EXPECT_TRUE(std::equal(std::begin(from.DibInfo.bmiColors), std::end(from.DibInfo.bmiColors),
                           std::begin(to.DibInfo.bmiColors)));
    PaletteEntry copied{};
    to.DibPalette->GetEntries(5, 1, &copied);
    EXPECT_EQ(copied, (PaletteEntry{1, 2, 3, 0}));

    // Putting back the two settings the copy does not take over lets the saved files be compared
    // byte for byte.
    source.InverseGammaTable = Identity();
    source.IdatLimit = 65535;
    EXPECT_EQ(pngtest::SaveToBytes(copy), pngtest::SaveToBytes(source)) << "the copy saves as the original";
}

TEST(ImageCopyTest, AlphaPlanesAreCopied) {
    TPNGObject source;
    TChunkIHDR& header = pngtest::BuildImage(source, 3, 2, 6, 8);
    for (int i = 0; i < 6; ++i) header.AlphaData[i] = static_cast<std::uint8_t>(40 * i);
    TPNGObject copy;
    copy.Assign(&source);
    EXPECT_TRUE(std::equal(header.AlphaData, header.AlphaData + 6, copy.HeaderChunk().AlphaData));
    // Colour type 6 has per-pixel alpha, so the copy reports transparency kind 2.
    EXPECT_EQ(copy.TransparencyKind(), 2);
}

TEST(ImageCopyTest, AssignToAnotherImageCopiesAndToOtherClassesFails) {
    TPNGObject source;
    pngtest::BuildImage(source, 2, 2, 0, 8);
    core::TBitmap bitmap;
    // TBitmap refuses a PNG image as a source, and the message names both classes.
    EXPECT_EQ(MessageOf<core::EConvertError>([&] { bitmap.Assign(&source); }),
              "Cannot assign a TPNGObject to a TBitmap");
}

TEST(ChunkCopyTest, ChunksWithAClassTestRefuseOtherClasses) {
    TPNGObject image;
    TChunkIEND end(image);
    TChunkIHDR header(image);
    TChunkPLTE palette(image);
    TChunkgAMA gamma(image);
    const std::string expected = "The chunks must be compatible to be assigned.";
    // IHDR, PLTE and gAMA each check the source's class, and an IEND source fails with the same
    // message for all three.
    EXPECT_EQ(MessageOf<EPngError>([&] { header.CopyFrom(end); }), expected);
    EXPECT_EQ(MessageOf<EPngError>([&] { palette.CopyFrom(end); }), expected);
    EXPECT_EQ(MessageOf<EPngError>([&] { gamma.CopyFrom(end); }), expected);
}

TEST(TransparencyKindTest, FollowsColourTypeAndTransparencyChunk) {
    struct Case {
        std::uint8_t colorType;
        std::uint8_t bitDepth;
        int transparency;  // 0 none, 1 key colour, 2 partial tRNS
        int expected;
    };
    // The expected kind is 0 without tRNS for grey, truecolour and indexed images, and 1 when tRNS
    // holds a key colour. It is 2 for a partial tRNS on an indexed image and for colour types 4
    // and 6, whose alpha plane needs no tRNS.
    const Case cases[] = {{0, 8, 0, 0}, {0, 8, 1, 1}, {2, 8, 0, 0}, {2, 8, 1, 1}, {3, 8, 0, 0},
                          {3, 8, 1, 1}, {3, 8, 2, 2}, {4, 8, 0, 2}, {6, 8, 0, 2}};
    for (const Case& c : cases) {
        TPNGObject image;
        pngtest::BuildImage(image, 1, 1, c.colorType, c.bitDepth);
        if (c.transparency) {
            auto* chunk = new TChunktRNS(image);
            // Only the key-colour flag is set; the chunk's other data stay as constructed.
            chunk->KeyColorTransparency = c.transparency == 1;
            image.ChunkSequence.Append(chunk);
        }
        EXPECT_EQ(image.TransparencyKind(), c.expected) << int(c.colorType) << "/" << c.transparency;
        EXPECT_EQ(image.GetTransparent(), c.expected != 0);
    }
}

// The message table, written out: a changed text must fail here.
template <class E>
std::string Signalled(std::string_view text) {
    // Only core exception types can be raised through SignalError.
    static_assert(std::is_base_of_v<core::Exception, E>);
    return MessageOf<E>([&] { SignalError<E>(text); });
}

TEST(ErrorsTest, EveryClassCarriesItsMessageThroughSignalError) {
    const std::pair<std::string, std::string> cases[] = {
        {Signalled<EPNGHeaderNotPresent>(pnglang::EPNGHeaderNotPresentText),
         "This operation is not valid because the current image contains no valid header."},
        {Signalled<EPngError>(pnglang::EPNGCannotAssignChunkText), "The chunks must be compatible to be assigned."},
        {Signalled<EPngError>(pnglang::EPNGUnknownPalEntryText), "There is no such palette entry."},
        {Signalled<EPNGOutMemory>(pnglang::EPNGOutMemoryText),
         "Some operation could not be performed because the system is out of resources. Close some windows and "
         "try again."},
        {Signalled<EPNGInvalidNewSize>(pnglang::EPNGInvalidNewSizeText),
         "The new size provided for image resizing is invalid."},
        {Signalled<EPngInvalidCRC>(pnglang::EPngInvalidCRCText),
         "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc "
         "error)"},
        {Signalled<EPngInvalidIHDR>(pnglang::EPNGInvalidIHDRText),
         "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) "
         "might be corrupted"},
        {Signalled<EPNGSizeExceeds>(pnglang::EPNGSizeExceedsText),
         "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds "
         "the maximum size, which is 65535 pixels length."},
        {Signalled<EPNGUnknownCompression>(pnglang::EPNGUnknownCompressionText),
         "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not "
         "be decoded."},
        {Signalled<EPNGUnknownInterlace>(pnglang::EPNGUnknownInterlaceText),
         "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded."},
        {Signalled<EPNGInvalidPalette>(pnglang::EPNGInvalidPaletteText),
         "The \"Portable Network Graphics\" image contains an invalid palette."},
        {Signalled<EPNGMissingMultipleIDAT>(pnglang::EPNGMissingMultipleIDATText),
         "This \"Portable Network Graphics\" image is invalid because it has missing image parts."},
        {Signalled<EPNGZLIBError>(std::string(pnglang::EPNGZLIBErrorText) + std::string(pnglang::ZlibStatusText(-3))),
         "Could not decompress the image because it contains invalid compressed data.\r\n Description: data "
         "error (-3)"},
        {Signalled<EPNGInvalidFileHeader>(pnglang::EPNGInvalidFileHeaderText),
         "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
         "header. This file may be corruped, try obtaining it again."},
        {Signalled<EPngUnexpectedEnd>(pnglang::EPNGUnexpectedEndText),
         "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the "
         "file."},
        {Signalled<EPNGIHDRNotFirst>(pnglang::EPNGIHDRNotFirstText),
         "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is "
         "not the first)"},
        {Signalled<EPNGUnknownCriticalChunk>(pnglang::EPNGUnknownCriticalChunkText),
         "This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded."},
        {Signalled<EPNGNoImageData>(pnglang::EPNGNoImageDataText),
         "This \"Portable Network Graphics\" image contains no data."},
    };
    // Each pnglang text must match its literal exactly, embedded line breaks included.
    for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
    // zlib status codes -6..2 map to a name followed by the number in brackets; code 0 has only
    // "(0)".
    const char* const zlibTexts[] = {"incompatible version (-6)",
                                     "buffer error (-5)",
                                     "insufficient memory (-4)",
                                     "data error (-3)",
                                     "stream error (-2)",
                                     "file error (-1)",
                                     "(0)",
                                     "stream end (1)",
                                     "need dictionary (2)"};
    // Adding 6 turns codes -6..2 into indices 0..8.
    for (int result = -6; result <= 2; ++result) EXPECT_EQ(pnglang::ZlibStatusText(result), zlibTexts[result + 6]);
}

}  // namespace
