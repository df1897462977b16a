// Bitmaps in the screen's format, and their copies of what a window's device
// context or the whole screen shows.
//
// Palettes of the indexed screen formats:
//   8 bits: indices 0-215 are the 6x6x6 colour cube, index = 36 r + 6 g + b
//           for channel levels 0, 51, 102, 153, 204, 255; indices 216-255 are
//           40 greys, 255 (k + 1) / 41 rounded, for k = 0..39.
//   4 bits: the 16 colours of the standard VGA palette, in the system's order.
//   1 bit:  black, white.
#include <bit>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>

#include "core/sysutils.h"
#include "platform/sim/desktop_state.h"
#include "platform/sim/screen.h"

namespace sim {
namespace {

// Copies layered windows too.
constexpr std::uint32_t CAPTUREBLT = 0x40000000;

core::RGBQuad Quad(Rgb color) {
    return {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color >> 16), 0};
}

std::vector<core::RGBQuad> CubeAndGreys() {
    std::vector<core::RGBQuad> colors;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors.push_back(Quad(static_cast<Rgb>((51 * r << 16) | (51 * g << 8) | 51 * b)));
    for (int k = 0; k < 40; ++k) {
        const auto grey = static_cast<Rgb>(std::lround(255.0 * (k + 1) / 41));
        colors.push_back(Quad(grey * 0x010101));
    }
    return colors;
}

std::vector<core::RGBQuad> Vga() {
    const Rgb colors[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<core::RGBQuad> quads;
    for (const Rgb color : colors) quads.push_back(Quad(color));
    return quads;
}

core::DibFormat ScreenFormat(int bitsPerPixel, int width, int height) {
    core::DibFormat format{width, height, static_cast<std::uint16_t>(bitsPerPixel)};
    switch (bitsPerPixel) {
        case 32:
        case 24: break;
        case 16:  // 16-bit displays are 5-6-5
            format.redMask = 0xF800;
            format.greenMask = 0x07E0;
            format.blueMask = 0x001F;
            break;
        case 8: format.colors = CubeAndGreys(); break;
        case 4: format.colors = Vga(); break;
        case 1: format.colors = {Quad(0x000000), Quad(0xFFFFFF)}; break;
        default: throw std::invalid_argument("unsupported screen depth: " + std::to_string(bitsPerPixel));
    }
    return format;
}

// Stores colours into a DIB in its own format: the nearest palette entry
// for indexed bitmaps, each channel truncated to its mask otherwise.
class PixelWriter {
public:
    explicit PixelWriter(core::MemoryDib& dib) : FDib(dib), FFormat(dib.Format()) {}

    void Put(int x, int y, Rgb color) {
        std::uint8_t* row = FDib.ScanLine(y);
        const int bits = FFormat.bitCount;
        if (bits <= 8) {
            const int perByte = 8 / bits;
            const int shift = 8 - bits * (x % perByte + 1);
            std::uint8_t& byte = row[x / perByte];
            byte = static_cast<std::uint8_t>((byte & ~(((1 << bits) - 1) << shift)) | (NearestIndex(color) << shift));
        } else if (bits == 24) {
            std::uint8_t* pixel = row + 3 * static_cast<std::ptrdiff_t>(x);
            pixel[0] = static_cast<std::uint8_t>(color);
            pixel[1] = static_cast<std::uint8_t>(color >> 8);
            pixel[2] = static_cast<std::uint8_t>(color >> 16);
        } else {
            const std::uint32_t pixel = Packed(color >> 16, FFormat.redMask) | Packed(color >> 8, FFormat.greenMask) |
                                        Packed(color, FFormat.blueMask);
            for (int i = 0; i < bits / 8; ++i) row[x * bits / 8 + i] = static_cast<std::uint8_t>(pixel >> (8 * i));
        }
    }

private:
    static std::uint32_t Packed(std::uint32_t channel, std::uint32_t mask) {
        const int width = std::popcount(mask);
        channel &= 0xFF;
        const std::uint32_t value = width <= 8 ? channel >> (8 - width) : channel << (width - 8);
        return (value << std::countr_zero(mask)) & mask;
    }

    // By squared RGB distance; the first of equally near entries wins.
    unsigned NearestIndex(Rgb color) {
        const auto cached = FNearest.find(color);
        if (cached != FNearest.end()) return cached->second;
        const int r = static_cast<int>(color >> 16 & 0xFF), g = static_cast<int>(color >> 8 & 0xFF),
                  b = static_cast<int>(color & 0xFF);
        unsigned best = 0;
        int bestDistance = -1;
        for (std::size_t i = 0; i < FFormat.colors.size(); ++i) {
            const core::RGBQuad& entry = FFormat.colors[i];
            const int dr = entry.rgbRed - r, dg = entry.rgbGreen - g, db = entry.rgbBlue - b;
            const int distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                best = static_cast<unsigned>(i);
                bestDistance = distance;
            }
        }
        return FNearest[color] = best;
    }

    core::MemoryDib& FDib;
    const core::DibFormat& FFormat;
    std::unordered_map<Rgb, unsigned> FNearest;
};

// A window's device context, held for one copy. A window's starts at its
// outer top-left corner and follows the window when it moves; window 0 and
// the desktop window are the whole screen.
class SimWindowDC {
public:
    SimWindowDC(DesktopState& state, HWND window) : FState(state), FWindow(window) {
        if (window != 0 && window != DesktopWindowHandle && !FState.IsWindow(window))
            throw std::invalid_argument("GetWindowDC of an unknown window");
        ++FState.liveDeviceContexts;
    }
    ~SimWindowDC() { --FState.liveDeviceContexts; }
    SimWindowDC(const SimWindowDC&) = delete;
    SimWindowDC& operator=(const SimWindowDC&) = delete;

    // The screen point of the context's (0, 0).
    TPoint Origin() const {
        if (FWindow == 0 || FWindow == DesktopWindowHandle) return {};
        const TRect& bounds = FState.Window(FWindow).bounds;
        return {bounds.Left, bounds.Top};
    }

private:
    DesktopState& FState;
    HWND FWindow;
};

}  // namespace

int SimulatedDesktop::LiveDeviceContexts() const { return FState->liveDeviceContexts; }

std::unique_ptr<core::ScreenBitmap> SimScreen::CreateScreenBitmap(int width, int height) {
    if (width < 0 || height < 0) throw core::EConvertError("Invalid bitmap size");
    const std::uint64_t bytes =
        core::MemoryDib::RowBytes(width, FState.bitsPerPixel) * static_cast<std::uint64_t>(height);
    if (bytes > FState.bitmapMemory)
        throw core::EOSError("Not enough memory resources are available to process this command.");
    return std::make_unique<SimScreenBitmap>(FState, ScreenFormat(FState.bitsPerPixel, width, height));
}

void SimScreenBitmap::CopyFromWindow(HWND window, const TRect& sourceRect, TPoint targetAt,
                                     std::uint32_t rasterOperation) {
    const SimWindowDC dc(FState, window);
    if ((rasterOperation & ~CAPTUREBLT) != core::cmSrcCopy)
        throw std::invalid_argument("raster operation not simulated: " + std::to_string(rasterOperation));

    const auto layers = FState.Layers((rasterOperation & CAPTUREBLT) != 0);
    const TPoint origin = dc.Origin();
    const int width = FPixels.Format().width, height = FPixels.Height();
    PixelWriter writer(FPixels);
    for (int row = std::max(0, -targetAt.Y); row < sourceRect.Height() && targetAt.Y + row < height; ++row) {
        for (int column = std::max(0, -targetAt.X); column < sourceRect.Width() && targetAt.X + column < width;
             ++column) {
            const Rgb color =
                FState.Compose(layers, origin.X + sourceRect.Left + column, origin.Y + sourceRect.Top + row);
            writer.Put(targetAt.X + column, targetAt.Y + row, color);
        }
    }
}

}  // namespace sim
