// The header chunk and the image buffers it owns.
#include <cstring>
#include <limits>

#include "png/png_chunks.h"
#include "png/png_errors.h"
#include "png/png_image.h"
#include "png/png_stream.h"
#include "png/pnglang.h"

namespace png {
namespace {

// Describes the device-independent buffer that the header's colour type and bit depth map to.
struct BufferLayout {
    int bitsPerPixel = 0;  // 0: the header describes no buffer
    bool usesPalette = false;
};

BufferLayout LayoutFor(std::uint8_t colorType, std::uint8_t bitDepth) {
    switch (colorType) {
        case ctRGB:
        // Colour images use 24-bit pixels; the alpha of ctRGBAlpha is kept in the separate alpha
        // plane.
        case ctRGBAlpha: return {24, false};
        case ctGrayscale:
        case ctPalette:
        case ctGrayscaleAlpha:
            switch (bitDepth) {
                case 1: return {1, true};
                case 2:  // GDI has no 2-bit bitmaps
                case 4: return {4, true};
                case 8:
                // Both depths use 8-bit indices; a 16-bit sample keeps its second byte in
                // ExtraData.
                case 16: return {8, true};
                default: return {};
            }
        default: return {};
    }
}

// a * b / c rounded to the nearest integer, as the Windows MulDiv does.
std::uint32_t MulDiv(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Adding half the divisor rounds to the nearest: MulDiv(1, 255, 3) = (255 + 1) / 3 = 85.
    return static_cast<std::uint32_t>((std::uint64_t{a} * b + c / 2) / c);
}

}  // namespace

ByteBlock TChunkIHDR::AllocateBlock(std::uint64_t size, PixelFill fill) {
    static_assert(sizeof(std::size_t) >= sizeof(std::uint32_t), "a block size of 32 bits fits in std::size_t");
    // Sizes above 32 bits raise EPNGOutMemory before any memory is requested.
    if (size > std::numeric_limits<std::uint32_t>::max()) SignalError<EPNGOutMemory>(pnglang::EPNGImageTooLargeText);
    const auto bytes = static_cast<std::size_t>(size);
    if (fill == PixelFill::Zeroed) return AllocateZeroedBlock(bytes);
    return AllocateUninitialisedBlock(bytes);
}

TChunkIHDR::TChunkIHDR(TPNGObject& owner) : TChunk(owner, Class) {}

TChunkIHDR::~TChunkIHDR() { ReleaseImage(); }

void TChunkIHDR::ReleaseImage() {
    FDibSection.reset();
    FAlphaBlock.reset();
    FExtraBlock.reset();
    DibPalette.reset();
    // DibInfo is left as it is; AllocateBuffers clears it before calling this.
    PixelData = AlphaData = ExtraData = nullptr;
}

void TChunkIHDR::FillDibHeader(int bitsPerPixel, bool usesPalette) {
    UsesPalette = usesPalette;
    core::BitmapInfoHeader& info = DibInfo.bmiHeader;
    info.biSize = sizeof(core::BitmapInfoHeader);
    info.biWidth = static_cast<std::int32_t>(Width);
    // A positive height marks the buffer as bottom-up, matching the PixelData row order.
    info.biHeight = static_cast<std::int32_t>(Height);
    info.biPlanes = 1;
    info.biBitCount = static_cast<std::uint16_t>(bitsPerPixel);
    info.biCompression = core::RgbCompression;
}

void TChunkIHDR::AllocateImage() { AllocateBuffers(PixelFill::Zeroed); }

void TChunkIHDR::AllocateImageForOverwrite() { AllocateBuffers(PixelFill::Overwritten); }

void TChunkIHDR::AllocateBuffers(PixelFill fill) {
    // Clearing DibInfo and releasing the old buffers first means an unsupported layout leaves no
    // buffers, null pointers and a zeroed header.
    DibInfo = {};
    ReleaseImage();
    const BufferLayout layout = LayoutFor(ColorType, BitDepth);
    if (layout.bitsPerPixel == 0) return;
    // biWidth and biHeight are signed 32-bit, so larger dimensions are refused.
    if (Width > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        Height > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        SignalError<EPNGOutMemory>(pnglang::EPNGImageTooLargeText);
    FillDibHeader(layout.bitsPerPixel, layout.usesPalette);

    // Rows are padded to a multiple of four bytes: a width of 10 at 24 bits gives (240 + 31) / 32
    // * 4 = 32 bytes.
    const std::uint64_t rowBytes = (std::uint64_t{Width} * layout.bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t pixelBytes = rowBytes * Height;
    // Every buffer must be addressable with 32-bit byte counts.
    if (rowBytes > std::numeric_limits<std::uint32_t>::max() || pixelBytes > std::numeric_limits<std::uint32_t>::max())
        SignalError<EPNGOutMemory>(pnglang::EPNGImageTooLargeText);
    DibRowBytes = static_cast<std::uint32_t>(rowBytes);

    if (ColorType == ctGrayscaleAlpha || ColorType == ctRGBAlpha) {
        // One alpha byte per pixel; it is always zeroed, whatever fill mode was requested.
        FAlphaBlock = AllocateBlock(std::uint64_t{Width} * Height, PixelFill::Zeroed);
        AlphaData = FAlphaBlock.get();
    }
    if (BitDepth == 16) {
        FExtraBlock = AllocateBlock(pixelBytes, PixelFill::Zeroed);
        ExtraData = FExtraBlock.get();
    }
    if (UsesPalette) {
        // Indexed images start from the halftone palette, and grey images from a gamma-corrected
        // grey ramp.
        DibPalette = ColorType == ctPalette ? Palette::CreateHalftone() : CreateGrayPalette(BitDepth);
        // The palette is resized to fill the index range: 4 bits give 16 entries and 8 bits give
        // 256.
        const std::uint32_t entries = 1u << layout.bitsPerPixel;
        DibPalette->Resize(entries);
        DibInfo.bmiHeader.biClrUsed = entries;
        // This overwrites biClrUsed with the number of entries that GetEntries actually returns,
        // at most 256.
        PaletteToDibColors(*DibPalette);
    }
    FDibSection = AllocateBlock(pixelBytes, fill);
    PixelData = FDibSection.get();
    // A filler may leave the padding alone: it stays zero, as in a cleared buffer.
    if (fill == PixelFill::Overwritten && DibRowBytes != 0)
        for (std::uint32_t y = 1; y <= Height; ++y) std::memset(PixelData + std::size_t{y} * DibRowBytes - 4, 0, 4);
}

void TChunkIHDR::PaletteToDibColors(const Palette& palette) {
    PaletteEntry entries[256];
    const std::uint32_t count = palette.GetEntries(0, 256, entries);
    // Colours are stored in blue, green, red order, with the reserved byte set to 0.
    DibInfo.bmiHeader.biClrUsed = count;
    for (std::uint32_t i = 0; i < count; ++i)
        DibInfo.bmiColors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

std::unique_ptr<Palette> TChunkIHDR::CreateGrayPalette(int bitDepth) const {
    const std::uint32_t count = bitDepth == 16 ? 256 : 1u << bitDepth;
    std::vector<PaletteEntry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Spreads the indices over 0 to 255 before the gamma lookup: at 2 bits, index 1 gives 85.
        // At 16 bits, the 256 entries map one to one.
        const std::uint8_t grey = OwnerImage.DecodeGammaTable[MulDiv(i, 255, count - 1)];
        entries[i] = {grey, grey, grey, 0};
    }
    return std::make_unique<Palette>(std::move(entries));
}

void TChunkIHDR::CopyPaletteEntries(const Palette* source, Palette* target) {
    // A missing palette or an empty source leaves the target unchanged.
    if (source == nullptr || target == nullptr || source->EntryCount() == 0) return;
    std::vector<PaletteEntry> entries(source->EntryCount());
    source->GetEntries(0, source->EntryCount(), entries.data());
    target->Resize(source->EntryCount());
    target->SetEntries(0, source->EntryCount(), entries.data());
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
    const auto* from = dynamic_cast<const TChunkIHDR*>(&source);
    if (from == nullptr) SignalError<EPngError>(pnglang::EPNGCannotAssignChunkText);
    Width = from->Width;
    Height = from->Height;
    BitDepth = from->BitDepth;
    ColorType = from->ColorType;
    CompressionMethod = from->CompressionMethod;
    FilterMethod = from->FilterMethod;
    InterlaceMethod = from->InterlaceMethod;
    // Builds fresh zeroed buffers for the copied header values before any pixels are copied into
    // them.
    AllocateImage();
    // Both buffers are sized from the same copied width, height and layout, so the byte counts
    // match.
    if (PixelData && from->PixelData) std::memcpy(PixelData, from->PixelData, std::size_t{DibRowBytes} * Height);
    if (AlphaData && from->AlphaData) std::memcpy(AlphaData, from->AlphaData, std::size_t{Width} * Height);
    std::copy(std::begin(from->DibInfo.bmiColors), std::end(from->DibInfo.bmiColors), std::begin(DibInfo.bmiColors));
    CopyPaletteEntries(from->DibPalette.get(), DibPalette.get());
}

void TChunkIHDR::BuildPayload() {
    // The buffer of a 2-bit image already holds 4-bit pixels, so it is written as one.
    if (BitDepth == 2) BitDepth = 4;
    // 13 bytes: width and height as 32-bit big-endian values, then five one-byte fields.
    ResizePayload(13);
    std::uint8_t* out = Payload();
    PutBigEndian32(out, Width);
    PutBigEndian32(out + 4, Height);
    out[8] = BitDepth;
    out[9] = ColorType;
    out[10] = CompressionMethod;
    out[11] = FilterMethod;
    // The interlace byte comes from the owner's InterlaceMode, not from this chunk's
    // InterlaceMethod field.
    out[12] = OwnerImage.InterlaceMode;
}

}  // namespace png
