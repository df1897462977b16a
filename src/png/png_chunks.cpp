// The chunk base class, the registry and the chunks whose payload is built
// from a few fields. The header chunk lives in png_header.cpp and the image
// data in image_data.cpp.
#include "png/png_chunks.h"

#include <algorithm>
#include <optional>

#include "png/png_errors.h"
#include "png/png_image.h"
#include "png/png_stream.h"
#include "png/pnglang.h"

namespace png {
namespace {

template <class C>
std::unique_ptr<TChunk> NewChunk(TPNGObject& owner) {
    // Every registered class creates its chunks through this one factory, which needs each chunk
    // class to have a constructor taking only the owner.
    return std::make_unique<C>(owner);
}

std::optional<std::vector<const TChunkClass*>>& ChunkClassRegistry() {
    // Lazily created on the first registration and reset to empty by ReleaseChunkClasses; lookups
    // treat the empty state as having no registered classes.
    static std::optional<std::vector<const TChunkClass*>> registry;
    return registry;
}

// The source of a copy as the class that copies it.
template <class C>
const C& CopySource(const TChunk& source) {
    const auto* typed = dynamic_cast<const C*>(&source);
    // SignalError never returns, so the dereference below only runs when the cast succeeded.
    if (typed == nullptr) SignalError<EPngError>(pnglang::EPNGCannotAssignChunkText);
    return *typed;
}

}  // namespace

// The name after the first six letters is the chunk type, so TChunkIEND stands for "IEND", while
// TChunk itself gives an empty type.
const TChunkClass TChunk::Class{"TChunk", &NewChunk<TChunk>};
const TChunkClass TChunkIEND::Class{"TChunkIEND", &NewChunk<TChunkIEND>};
const TChunkClass TChunkIHDR::Class{"TChunkIHDR", &NewChunk<TChunkIHDR>};
const TChunkClass TChunkIDAT::Class{"TChunkIDAT", &NewChunk<TChunkIDAT>};
const TChunkClass TChunkPLTE::Class{"TChunkPLTE", &NewChunk<TChunkPLTE>};
const TChunkClass TChunkgAMA::Class{"TChunkgAMA", &NewChunk<TChunkgAMA>};
const TChunkClass TChunktRNS::Class{"TChunktRNS", &NewChunk<TChunktRNS>};
const TChunkClass TChunkpHYs::Class{"TChunkpHYs", &NewChunk<TChunkpHYs>};
const TChunkClass TChunktIME::Class{"TChunktIME", &NewChunk<TChunktIME>};
const TChunkClass TChunktEXt::Class{"TChunktEXt", &NewChunk<TChunktEXt>};
const TChunkClass TChunkzTXt::Class{"TChunkzTXt", &NewChunk<TChunkzTXt>};

// --- TChunk -----------------------------------------------------------------

TChunk::TChunk(TPNGObject& owner, const TChunkClass& chunkClass) : OwnerImage(owner), FPayload(1) {
    // The payload vector starts with one byte, so PayloadSize is 0 and Payload() still points at
    // storage. An empty type from the base class leaves ChunkType all zero until
    // CreateChunkForType sets it.
    const std::string_view type = chunkClass.TypeFromClass();
    if (type.size() == ChunkType.size()) std::copy(type.begin(), type.end(), ChunkType.begin());
}

// Copies the raw type and payload; subclasses whose payload is built from fields copy those fields
// instead.
void TChunk::CopyFrom(const TChunk& source) {
    ChunkType = source.ChunkType;
    FPayload = source.FPayload;
}

void TChunk::WriteChunk(core::TStream& stream) {
    // The payload is rebuilt right before framing, so the written bytes always reflect the fields
    // at write time.
    BuildPayload();
    WriteFramed(stream);
}

void TChunk::WriteFramed(core::TStream& stream) { WriteChunkFrame(stream, ChunkType.data(), Payload(), PayloadSize()); }

// Keeps the extra trailing byte, so the vector always holds size + 1 bytes.
void TChunk::ResizePayload(std::uint32_t size) { FPayload.resize(std::size_t{size} + 1); }

TChunkIHDR& TChunk::OwnerHeader() const {
    // The header is found by position: it must be the owner's first chunk. When no chunk is there,
    // EPNGHeaderNotPresent is raised.
    TChunk* first = OwnerImage.ChunkSequence.ItemAt(0);
    if (first == nullptr) SignalError<EPNGHeaderNotPresent>(pnglang::EPNGHeaderNotPresentText);
    auto* header = dynamic_cast<TChunkIHDR*>(first);
    if (header == nullptr) throw core::EInvalidCast();
    return *header;
}

// --- TChunkPLTE -------------------------------------------------------------

void TChunkPLTE::CopyFrom(const TChunk& source) { EntryCount = CopySource<TChunkPLTE>(source).EntryCount; }

void TChunkPLTE::BuildPayload() {
    TChunkIHDR& header = OwnerHeader();
    // A count of 0 is replaced by the header's colour-used count and stays stored. For example, 16
    // colours give a 48-byte payload.
    if (EntryCount == 0) EntryCount = header.DibInfo.bmiHeader.biClrUsed;
    ResizePayload(EntryCount * 3);
    // Zeroed first, so entries the header's palette lacks, or any palette missing altogether, are
    // written as black.
    PaletteEntry colors[256] = {};
    if (header.DibPalette) header.DibPalette->GetEntries(0, 256, colors);
    // Each colour channel is passed through the owner's inverse gamma table before it is stored in
    // the payload.
    const auto& gamma = OwnerImage.InverseGammaTable;
    std::uint8_t* out = Payload();
    for (std::uint32_t k = 0; k < EntryCount; ++k, out += 3) {
        const PaletteEntry color = k < 256 ? colors[k] : PaletteEntry{};
        out[0] = gamma[color.peRed];
        out[1] = gamma[color.peGreen];
        out[2] = gamma[color.peBlue];
    }
}

// --- TChunkgAMA -------------------------------------------------------------

TChunkgAMA::TChunkgAMA(TPNGObject& owner) : TChunk(owner, Class) { SetGammaValue(1); }

void TChunkgAMA::CopyFrom(const TChunk& source) { SetGammaValue(CopySource<TChunkgAMA>(source).GammaValue()); }

std::uint32_t TChunkgAMA::GammaValue() const {
    // A payload shorter than four bytes reads as 0; the constructor sets four bytes, so this only
    // happens after the payload is resized.
    if (PayloadSize() < 4) return 0;
    const std::uint8_t* p = Payload();
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void TChunkgAMA::SetGammaValue(std::uint32_t value) {
    if (PayloadSize() < 4) ResizePayload(4);
    // gAMA has no BuildPayload of its own, so the payload written here is the stored value. For
    // example, 1 is written as the bytes 0, 0, 0, 1.
    PutBigEndian32(Payload(), value);
}

// --- TChunktRNS -------------------------------------------------------------

void TChunktRNS::CopyFrom(const TChunk& source) {
    const auto& from = CopySource<TChunktRNS>(source);
    TransparencyBytes = from.TransparencyBytes;
    KeyColorTransparency = from.KeyColorTransparency;
    // The base copy brings the payload size along, and BuildPayload relies on that size to know
    // how many transparency bytes to write.
    TChunk::CopyFrom(source);
}

void TChunktRNS::BuildPayload() {
    // Copies as many transparency bytes as the current payload size, as set by SetKeyColor or a
    // copy; a size over 256 copies nothing.
    if (PayloadSize() <= TransparencyBytes.size()) std::copy_n(TransparencyBytes.begin(), PayloadSize(), Payload());
}

void TChunktRNS::SetKeyColor(std::uint32_t color) {
    TransparencyBytes.fill(0);
    KeyColorTransparency = true;
    const TChunkIHDR& header = OwnerHeader();
    // The colour is packed 0x00BBGGRR, so red is the low byte: 0x00FF8000 gives red 0x00, green
    // 0x80 and blue 0xFF.
    const auto red = static_cast<std::uint8_t>(color);
    const auto green = static_cast<std::uint8_t>(color >> 8);
    const auto blue = static_cast<std::uint8_t>(color >> 16);
    switch (header.ColorType) {
        case ctGrayscale:
            ResizePayload(2);
            // Grey keys are one 16-bit big-endian sample, and only its low byte is set from red.
            TransparencyBytes[1] = red;
            break;
        case ctRGB:
            ResizePayload(6);
            // Three 16-bit big-endian samples, R, G, B, each with a zero high byte; the example
            // colour above gives 0, 0, 0, 0x80, 0, 0xFF.
            TransparencyBytes[1] = red;
            TransparencyBytes[3] = green;
            TransparencyBytes[5] = blue;
            break;
        case ctPalette: {
            const core::RGBQuad key{blue, green, red, 0};
            const std::uint32_t colors = std::min<std::uint32_t>(header.DibInfo.bmiHeader.biClrUsed, 256);
            std::uint32_t index = 0;
            while (index < colors && (header.DibInfo.bmiColors[index].rgbBlue != key.rgbBlue ||
                                      header.DibInfo.bmiColors[index].rgbGreen != key.rgbGreen ||
                                      header.DibInfo.bmiColors[index].rgbRed != key.rgbRed))
                ++index;
            if (index == colors) {
                // No entry has the colour: one opaque entry keeps the chunk valid
                // and the picture unchanged.
                ResizePayload(1);
                TransparencyBytes[0] = 255;
                break;
            }
            // Entries before the match stay opaque, and the matched entry keeps the 0 from the
            // fill above. A match at index 2 gives 255, 255, 0 and a 3-byte payload.
            std::fill_n(TransparencyBytes.begin(), index, 255);
            ResizePayload(index + 1);
            break;
        }
        default: break;
    }
}

// --- TChunkpHYs, TChunktIME -------------------------------------------------

void TChunkpHYs::CopyFrom(const TChunk& source) {
    const auto& from = CopySource<TChunkpHYs>(source);
    PixelsPerUnitX = from.PixelsPerUnitX;
    PixelsPerUnitY = from.PixelsPerUnitY;
    UnitSpecifier = from.UnitSpecifier;
}

void TChunkpHYs::BuildPayload() {
    // Nine bytes: X, then Y, both 32-bit big-endian, then the one-byte unit.
    ResizePayload(9);
    PutBigEndian32(Payload(), PixelsPerUnitX);
    PutBigEndian32(Payload() + 4, PixelsPerUnitY);
    Payload()[8] = UnitSpecifier;
}

void TChunktIME::CopyFrom(const TChunk& source) {
    const auto& from = CopySource<TChunktIME>(source);
    Year = from.Year;
    Month = from.Month;
    Day = from.Day;
    Hour = from.Hour;
    Minute = from.Minute;
    Second = from.Second;
}

void TChunktIME::BuildPayload() {
    // Seven bytes: a 16-bit big-endian year, then month, day, hour, minute and second, one byte
    // each.
    ResizePayload(7);
    PutBigEndian16(Payload(), Year);
    const std::uint8_t rest[5] = {Month, Day, Hour, Minute, Second};
    std::copy(std::begin(rest), std::end(rest), Payload() + 2);
}

// --- TChunktEXt, TChunkzTXt -------------------------------------------------

void TChunktEXt::CopyFrom(const TChunk& source) {
    const auto& from = CopySource<TChunktEXt>(source);
    Keyword = from.Keyword;
    Text = from.Text;
}

void TChunktEXt::BuildPayload() {
    // The keyword, a NUL separator, then the text without a terminator: "Title" and "Hi" make 5 +
    // 1 + 2 = 8 bytes.
    ResizePayload(static_cast<std::uint32_t>(Keyword.size() + 1 + Text.size()));
    std::uint8_t* out = std::copy(Keyword.begin(), Keyword.end(), Payload());
    *out++ = 0;
    std::copy(Text.begin(), Text.end(), out);
}

void TChunkzTXt::BuildPayload() {
    // Empty text is replaced by a single space in the stored field itself before compressing, so
    // the field differs after the first write.
    if (Text.empty()) Text.assign(1, ' ');
    const DeflateResult compressed = DeflateToBuffer(Text.data(), Text.size(), OwnerImage.DeflateLevel);
    // A failed compression raises EPngError, with the compressor's own error text appended to the
    // message.
    if (!compressed.success) SignalError<EPngError>(std::string(pnglang::EPNGDeflateErrorText) + compressed.errorText);
    // Two bytes sit between the keyword and the compressed data: the NUL separator and the
    // compression-method byte.
    ResizePayload(static_cast<std::uint32_t>(Keyword.size() + 2 + compressed.data.size()));
    std::uint8_t* out = std::copy(Keyword.begin(), Keyword.end(), Payload());
    *out++ = 0;  // separator
    *out++ = 0;  // compression method: deflate
    std::copy(compressed.data.begin(), compressed.data.end(), out);
}

// --- Registry ---------------------------------------------------------------

void RegisterChunkClass(const TChunkClass& chunkClass) {
    auto& registry = ChunkClassRegistry();
    // Creates the registry on the first registration, including after ReleaseChunkClasses has
    // dropped it.
    if (!registry) registry.emplace();
    registry->push_back(&chunkClass);
}

void RegisterStandardChunks() {
    // Registering these twice adds duplicates, and lookups take the first match.
    for (const TChunkClass* chunkClass :
         {&TChunkIEND::Class, &TChunkIHDR::Class, &TChunkIDAT::Class, &TChunkPLTE::Class, &TChunkgAMA::Class,
          &TChunktRNS::Class, &TChunkpHYs::Class, &TChunktIME::Class, &TChunktEXt::Class, &TChunkzTXt::Class})
        RegisterChunkClass(*chunkClass);
}

void ReleaseChunkClasses() { ChunkClassRegistry().reset(); }

std::unique_ptr<TChunk> CreateChunkForType(TPNGObject& owner, const ChunkTypeBytes& type) {
    const std::string_view wanted(reinterpret_cast<const char*>(type.data()), type.size());
    // Falls back to the plain TChunk class when there is no registry or no match, so any type,
    // known or not, gets a chunk.
    const TChunkClass* chosen = &TChunk::Class;
    if (const auto& registry = ChunkClassRegistry()) {
        const auto match = std::find_if(registry->begin(), registry->end(),
                                        [&](const TChunkClass* c) { return c->TypeFromClass() == wanted; });
        if (match != registry->end()) chosen = *match;
    }
    std::unique_ptr<TChunk> chunk = chosen->create(owner);
    // Set after creation so that the chunk carries the exact requested type, even for the plain
    // TChunk class, whose own type is empty.
    chunk->ChunkType = type;
    return chunk;
}

}  // namespace png
