// The encoder settings of the program, as the peers apply them: every line
// Sub-filtered, deflate at level 7 with zlib's other defaults, IDAT chunks
// of at most 65535 data bytes.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace bench {

inline constexpr int DeflateLevel = 7;
inline constexpr std::size_t IdatLimit = 65535;
inline constexpr std::uint8_t SubFilter = 1;

inline void ApplyProgramSettings(png_structp png) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, DeflateLevel);
    // libpng would pick Z_FILTERED for filtered data; the program uses the default.
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(png, IdatLimit);
}

}  // namespace bench
