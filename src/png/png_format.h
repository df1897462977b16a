// The numbers of the PNG format that the encoder's code names.
#pragma once

#include <cstdint>

namespace png {

// The colour types of the header's ColorType byte.
enum TColorType : std::uint8_t {
    ctGrayscale = 0,
    ctRGB = 2,
    ctPalette = 3,
    ctGrayscaleAlpha = 4,
    ctRGBAlpha = 6,
};

// The filter types, and sets of them as bit masks (bit n = type n).
enum TFilter : std::uint8_t { pfNone = 0, pfSub = 1, pfUp = 2, pfAverage = 3, pfPaeth = 4 };
constexpr std::uint8_t FilterBit(TFilter filter) { return static_cast<std::uint8_t>(1u << filter); }
inline constexpr std::uint8_t AllFilters = 0x1F;

}  // namespace png
