// The screen over GDI and the monitor functions: its metrics, and bitmaps in
// its own format that copy what a window shows.
#pragma once

#include "platform/screen.h"

namespace win32 {

class Win32Screen final : public platform::Screen {
public:
    // A device-dependent bitmap compatible with the screen; raises
    // EConvertError "Invalid bitmap size" for an empty size.
    std::unique_ptr<core::ScreenBitmap> CreateScreenBitmap(int width, int height) override;
    core::TSize PrimarySize() const override;
    core::TSize SmallIconSize() const override;
    core::TRect WorkAreaFor(const core::TRect& rect) const override;
    core::TRect PrimaryWorkArea() const override;
};

}  // namespace win32
