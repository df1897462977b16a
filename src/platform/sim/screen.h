// The simulated desktop's screen: the monitors' sizes and work areas, and
// bitmaps in the screen's format that copy what the screen shows.
#pragma once

#include <utility>

#include "core/memory_dib.h"
#include "platform/screen.h"

namespace sim {

struct DesktopState;

class SimScreen final : public platform::Screen {
public:
    explicit SimScreen(DesktopState& state) : FState(state) {}

    // Raises EOSError, as GDI fails, for more bytes than the desktop's
    // bitmap memory holds.
    std::unique_ptr<core::ScreenBitmap> CreateScreenBitmap(int width, int height) override;
    core::TSize PrimarySize() const override;
    core::TSize SmallIconSize() const override;
    core::TRect WorkAreaFor(const core::TRect& rect) const override;
    core::TRect PrimaryWorkArea() const override;

private:
    DesktopState& FState;
};

// A bitmap in the screen's format, its pixels held in memory.
class SimScreenBitmap final : public core::ScreenBitmap {
public:
    SimScreenBitmap(DesktopState& state, core::DibFormat format) : FState(state), FPixels(std::move(format)) {}

    // The window's device context is held for the length of the copy: a
    // window's starts at its outer top-left corner; window 0 and the desktop
    // window are the whole screen. Layered windows are copied only with
    // CAPTUREBLT in the raster operation; pixels falling outside the bitmap
    // are left out.
    void CopyFromWindow(core::HWND window, const core::TRect& sourceRect, core::TPoint targetAt,
                        std::uint32_t rasterOperation) override;
    core::BitmapRecord Record() const override { return FPixels.Record(); }
    int GetDIBits(int startScan, int scanLines, void* bits, core::BitmapInfo& info) const override {
        return FPixels.GetDIBits(startScan, scanLines, bits, info);
    }

    // The stored pixels, in the screen's format.
    const core::MemoryDib& Pixels() const { return FPixels; }

private:
    DesktopState& FState;
    core::MemoryDib FPixels;
};

}  // namespace sim
