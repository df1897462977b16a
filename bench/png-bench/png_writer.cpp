#include "png_writer.h"

#include <stdexcept>

#include "program_settings.h"

namespace bench {

PngWriter::PngWriter() {
    FPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (FPng) FInfo = png_create_info_struct(FPng);
    if (!FPng || !FInfo) {
        png_destroy_write_struct(&FPng, &FInfo);
        throw std::runtime_error("libpng: cannot create a write structure");
    }
}

PngWriter::~PngWriter() { png_destroy_write_struct(&FPng, &FInfo); }

// libpng reports errors by longjmp, so no object with a destructor may live in this frame.
bool PngWriter::WriteBgr(std::uint32_t width, std::uint32_t height, int pixelBytes, png_bytepp rows) {
    if (setjmp(png_jmpbuf(FPng))) return false;
    ApplyProgramSettings(FPng);
    png_set_IHDR(FPng, FInfo, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(FPng, FInfo);
    png_set_bgr(FPng);
    if (pixelBytes == 4) png_set_filler(FPng, 0, PNG_FILLER_AFTER);  // on writing: the fourth byte is dropped
    png_write_image(FPng, rows);
    png_write_end(FPng, nullptr);
    return true;
}

}  // namespace bench
