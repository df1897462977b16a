#include "platform/win32/screen.h"

#include <cstddef>
#include <utility>

#include "core/sysutils.h"
#include "core/win32/os_error.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_handles.h"

namespace win32 {
namespace {

// The framework's DIB records are handed to GDI as they are.
static_assert(sizeof(core::BitmapInfoHeader) == sizeof(BITMAPINFOHEADER));
static_assert(offsetof(core::BitmapInfoHeader, biWidth) == offsetof(BITMAPINFOHEADER, biWidth));
static_assert(offsetof(core::BitmapInfoHeader, biHeight) == offsetof(BITMAPINFOHEADER, biHeight));
static_assert(offsetof(core::BitmapInfoHeader, biBitCount) == offsetof(BITMAPINFOHEADER, biBitCount));
static_assert(offsetof(core::BitmapInfoHeader, biCompression) == offsetof(BITMAPINFOHEADER, biCompression));
static_assert(offsetof(core::BitmapInfoHeader, biClrUsed) == offsetof(BITMAPINFOHEADER, biClrUsed));
static_assert(offsetof(core::BitmapInfoHeader, biClrImportant) == offsetof(BITMAPINFOHEADER, biClrImportant));
static_assert(sizeof(core::RGBQuad) == sizeof(RGBQUAD));
static_assert(offsetof(core::RGBQuad, rgbRed) == offsetof(RGBQUAD, rgbRed));
static_assert(offsetof(core::BitmapInfo, bmiColors) == offsetof(BITMAPINFO, bmiColors));
static_assert(core::RgbCompression == BI_RGB);
static_assert(core::cmSrcCopy == SRCCOPY);

bool IsScreen(HWND window) { return window == nullptr || window == ::GetDesktopWindow(); }

// The part of a rectangle that lies on the desktop's monitors' bounding box.
RECT OnVirtualScreen(const core::TRect& rect) {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const RECT wanted = ToRect(rect);
    RECT visible{};
    ::IntersectRect(&visible, &wanted, &screen);
    return visible;
}

// A device-dependent bitmap in the screen's format. GetDIBits needs it
// unselected: a copy selects it into a memory DC for the copy only.
class Win32ScreenBitmap final : public core::ScreenBitmap {
public:
    explicit Win32ScreenBitmap(UniqueBitmap bitmap) noexcept : FBitmap(std::move(bitmap)) {}

    core::BitmapRecord Record() const override {
        BITMAP record{};
        if (::GetObjectW(FBitmap.get(), sizeof record, &record) != sizeof record) return {};
        return {static_cast<std::int32_t>(record.bmWidth), static_cast<std::int32_t>(record.bmHeight),
                record.bmBitsPixel};
    }

    int GetDIBits(int startScan, int scanLines, void* bits, core::BitmapInfo& info) const override {
        // The default palette of a fresh memory DC gives indexed formats
        // the system's colours.
        const UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
        if (!dc) return 0;
        return ::GetDIBits(dc.get(), FBitmap.get(), static_cast<UINT>(startScan), static_cast<UINT>(scanLines), bits,
                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    }

    // The window's device context is held for the length of the copy.
    void CopyFromWindow(core::HWND window, const core::TRect& sourceRect, core::TPoint targetAt,
                        std::uint32_t rasterOperation) override {
        const HWND source = ToHwnd(window);
        const WindowContext sourceDC = WindowContext::OfWholeWindow(source);
        if (!sourceDC.get()) RaiseLastOSError(ERROR_INVALID_WINDOW_HANDLE);
        const UniqueMemoryDC targetDC(::CreateCompatibleDC(sourceDC.get()));
        if (!targetDC) RaiseLastOSError(ERROR_NOT_ENOUGH_MEMORY);
        const SelectedObject selection(targetDC.get(), FBitmap.get());
        RECT copied = ToRect(sourceRect);
        if (IsScreen(source)) {
            // Some systems refuse a screen copy that reaches past the screen
            // (a maximised window's frame does) and give black for all of it:
            // only the part on screen is copied, the rest stays black.
            copied = OnVirtualScreen(sourceRect);
            if (copied.right - copied.left != sourceRect.Width() || copied.bottom - copied.top != sourceRect.Height())
                ::PatBlt(targetDC.get(), targetAt.X, targetAt.Y, sourceRect.Width(), sourceRect.Height(), BLACKNESS);
            if (::IsRectEmpty(&copied)) return;
        }
        if (!::BitBlt(targetDC.get(), targetAt.X + (copied.left - sourceRect.Left),
                      targetAt.Y + (copied.top - sourceRect.Top), copied.right - copied.left,
                      copied.bottom - copied.top, sourceDC.get(), copied.left, copied.top, rasterOperation))
            RaiseLastOSError(ERROR_ACCESS_DENIED);
    }

private:
    UniqueBitmap FBitmap;
};

}  // namespace

std::unique_ptr<core::ScreenBitmap> Win32Screen::CreateScreenBitmap(int width, int height) {
    // GDI would answer a zero size with a 1 x 1 monochrome bitmap.
    if (width <= 0 || height <= 0) throw core::EConvertError("Invalid bitmap size");
    const WindowContext screen = WindowContext::OfClient(nullptr);
    if (!screen.get()) RaiseLastOSError(ERROR_DC_NOT_FOUND);
    UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!bitmap) RaiseLastOSError(ERROR_NOT_ENOUGH_MEMORY);
    return std::make_unique<Win32ScreenBitmap>(std::move(bitmap));
}

core::TSize Win32Screen::PrimarySize() const {
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

core::TSize Win32Screen::SmallIconSize() const {
    return {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
}

core::TRect Win32Screen::WorkAreaFor(const core::TRect& rect) const {
    const RECT area = ToRect(rect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    CheckOS(::GetMonitorInfoW(::MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &monitor));
    return FromRect(monitor.rcWork);
}

core::TRect Win32Screen::PrimaryWorkArea() const {
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return FromRect(area);
}

}  // namespace win32
