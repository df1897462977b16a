// The program's own basic types: colours, points, rectangles and the
// desktop's handles, as every layer speaks of them.
#pragma once

#include <cstdint>

namespace core {

// An RGB colour as 0x00BBGGRR, or with 0xFF in the high byte a system
// colour by its index.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);  // the system's dialog colour

// A window of the desktop, as the system names it; 0 is no window.
using HWND = std::uintptr_t;
// An icon, as the system names it; 0 is none.
using HICON = std::uintptr_t;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Screen coordinates; right and bottom are exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The colour as a 32-bit RGB value (red in the low byte); the high byte is dropped.
constexpr std::uint32_t ColorToRGB(TColor color) { return static_cast<std::uint32_t>(color) & 0xFFFFFF; }

}  // namespace core
