// Bitmaps made by the display system, and the block copy from a window into them.
#include "core/graphics.h"
#include "core/sysutils.h"

namespace core {

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    if (FDisplay == nullptr) throw EInvalidOperation("A bitmap without a display cannot be resized");
    FWidth = width;
    FHeight = height;
    FHandle.reset();
    FScreenHandle = nullptr;
    if (width <= 0 || height <= 0) return;
    std::unique_ptr<ScreenBitmap> bitmap = FDisplay->CreateScreenBitmap(width, height);
    FScreenHandle = bitmap.get();
    FHandle = std::move(bitmap);
}

TCanvas& TBitmap::Canvas() {
    if (FDisplay == nullptr) throw EInvalidOperation("A bitmap without a display has no canvas");
    if (!FCanvas) FCanvas.reset(new TCanvas(this, 0));
    return *FCanvas;
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    if (dest.Width() != sourceRect.Width() || dest.Height() != sourceRect.Height())
        throw EInvalidOperation("Stretching copies are not supported");
    if (FBitmap == nullptr || source.FBitmap != nullptr) throw EInvalidOperation("Copies go from a window to a bitmap");
    if (FBitmap->FScreenHandle == nullptr || dest.Width() <= 0 || dest.Height() <= 0) return;
    FBitmap->FScreenHandle->CopyFromWindow(source.FWindow, sourceRect, {dest.Left, dest.Top}, CopyMode);
}

}  // namespace core
