// Graphics of the framework: device-independent bitmap records, device
// and screen bitmaps, TGraphic with its picture-format registry, and TBitmap
// with the canvas that copies a window into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/classes.h"
#include "core/types.h"

namespace core {

// Raster operation of a plain block copy: layered windows are not copied.
inline constexpr std::uint32_t cmSrcCopy = 0x00CC0020;

// Layouts of the Windows DIB records, so a DibInfo can be handed to GDI as is.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: bottom-up rows; negative: top-down
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RGBQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const RGBQuad&, const RGBQuad&) = default;
};

// A DIB header followed by a full 256-entry colour table.
struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    RGBQuad bmiColors[256];
};

inline constexpr std::uint32_t RgbCompression = 0;  // biCompression of plain rows

// The fields of a bitmap's BITMAP record that callers read.
struct BitmapRecord {
    std::int32_t bmWidth = 0;
    std::int32_t bmHeight = 0;
    std::uint16_t bmBitsPixel = 0;
};

// A bitmap owned by the display system, reached as GDI reaches an HBITMAP:
// its record (Record) and its pixels converted to a DIB format (GetDIBits).
class DeviceBitmap {
public:
    virtual ~DeviceBitmap() = default;

    virtual BitmapRecord Record() const = 0;

    // Converts scan lines [startScan, startScan + scanLines) into `bits`,
    // laid out as `info` describes: 24 bits per pixel (blue, green, red), or
    // 1, 4 or 8 bits per pixel with the colour table written into `info`.
    // Rows are bottom-up for a positive biHeight, each padded to 32 bits.
    // Returns the number of lines copied, 0 when the format is not supported.
    virtual int GetDIBits(int startScan, int scanLines, void* bits, BitmapInfo& info) const = 0;
};

class TGraphic;

// The class of a graphic, as the picture-format registry holds it.
struct TGraphicClass {
    const char* className;
};

// Registry of graphic classes by file extension.
class TPicture {
public:
    struct FileFormat {
        std::string extension;
        std::string description;
        const TGraphicClass* graphicClass;
    };

    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   const TGraphicClass& graphicClass);
    static void UnregisterGraphicClass(const TGraphicClass& graphicClass);

    // The format registered for an extension (case-insensitive), or null.
    static const FileFormat* FindFileFormat(const std::string& extension);
};

class TGraphic : public TPersistent {
public:
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool GetTransparent() const = 0;

    virtual void SaveToStream(TStream& stream) = 0;
};

// A bitmap in the screen's own format, which the display system fills from
// what a window shows.
class ScreenBitmap : public DeviceBitmap {
public:
    // Copies `sourceRect` of the window's device context (window 0: the
    // whole screen) into this bitmap at `targetAt`, with the raster operation.
    virtual void CopyFromWindow(HWND window, const TRect& sourceRect, TPoint targetAt,
                                std::uint32_t rasterOperation) = 0;
};

// Where bitmaps in the screen's format come from: the display system.
class ScreenBitmaps {
public:
    virtual ~ScreenBitmaps() = default;
    virtual std::unique_ptr<ScreenBitmap> CreateScreenBitmap(int width, int height) = 0;
};

class TBitmap;

// A drawing surface: a bitmap's, or a window's as the source of a copy.
class TCanvas {
public:
    // The canvas of a window's device context (0: the whole screen), which
    // is taken only for the length of each copy.
    static TCanvas OfWindow(HWND window) { return TCanvas(nullptr, window); }

    std::uint32_t CopyMode = cmSrcCopy;

    // Copies a rectangle of `source` onto a rectangle of this canvas of the same size.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

private:
    friend class TBitmap;
    TCanvas(TBitmap* bitmap, HWND window) : FBitmap(bitmap), FWindow(window) {}

    TBitmap* FBitmap;
    HWND FWindow;
};

// A bitmap of the framework: a device bitmap plus its transparency settings.
// Made through the display system, it is in the screen's own format and is
// recreated when its size changes.
class TBitmap : public TPersistent {
public:
    TBitmap() = default;
    explicit TBitmap(std::unique_ptr<DeviceBitmap> handle) : FHandle(std::move(handle)) {}
    explicit TBitmap(ScreenBitmaps& display) : FDisplay(&display) {}
    ~TBitmap() override;

    const char* ClassName() const override { return "TBitmap"; }

    // The device bitmap, null while the bitmap is empty.
    DeviceBitmap* Handle() const noexcept { return FHandle.get(); }

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // Makes the device bitmap anew, once for both dimensions.
    void SetSize(int width, int height);
    TCanvas& Canvas();

    bool Transparent = false;
    TColor TransparentColor = 0;

private:
    friend class TCanvas;

    ScreenBitmaps* FDisplay = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<DeviceBitmap> FHandle;
    ScreenBitmap* FScreenHandle = nullptr;  // FHandle, when the display made it
    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace core
