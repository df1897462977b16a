// The screen: its size and work areas, and copies of what it shows.
#pragma once

#include "core/graphics.h"

namespace platform {

// Bitmaps in the screen's own format come from here (CreateScreenBitmap),
// and copy what a window or the screen shows.
class Screen : public core::ScreenBitmaps {
public:
    // The primary screen's size in pixels.
    virtual core::TSize PrimarySize() const = 0;
    // The size of the small icons the system shows (in the notification area).
    virtual core::TSize SmallIconSize() const = 0;
    // The work area of the monitor that holds most of the rectangle.
    virtual core::TRect WorkAreaFor(const core::TRect& rect) const = 0;
    // The primary screen without the task bar.
    virtual core::TRect PrimaryWorkArea() const = 0;
};

}  // namespace platform
