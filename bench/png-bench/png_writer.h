// libpng writing an image with the program's settings, for the peers that
// the benchmark compares our encoder with.
#pragma once

#include <png.h>

#include <cstdint>

namespace bench {

// Owns a libpng write structure and its info structure for one image.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

    // Writes an 8-bit RGB PNG with the program's settings from top-down
    // rows of blue-green-red pixels, each pixel followed by an unused byte
    // when `pixelBytes` is 4, to where the structure's output was set up.
    // Returns false when libpng failed.
    bool WriteBgr(std::uint32_t width, std::uint32_t height, int pixelBytes, png_bytepp rows);

private:
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

}  // namespace bench
