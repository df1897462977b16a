/*
 * Decodes a PNG held in memory with libpng into a DecodedPng: the header fields, the palette, the
 * transparency data and every sample widened to 16 bits. LibpngReader owns libpng's read and info
 * structures and turns each libpng error and warning into std::runtime_error. Source feeds the
 * vector's bytes to libpng through its read callback. DecodeWithLibpng reads the header, then the
 * PLTE and tRNS data, then every row with interlacing undone, and finally unpacks the samples row
 * by row.
 */
#include "support/libpng_decoder.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace {

struct LibpngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    LibpngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!png) throw std::runtime_error("png_create_read_struct failed");
        info = png_create_info_struct(png);
    }
    // Runs on every exit from DecodeWithLibpng, including a throw, because the reader is a local
    // there.
    ~LibpngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    static void OnError(png_structp, png_const_charp message) { throw std::runtime_error(message); }
    // Warnings throw as well, so any warning libpng raises fails the decode just like an error.
    static void OnWarning(png_structp, png_const_charp message) { throw std::runtime_error(message); }
};

struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
    static void Read(png_structp png, png_bytep out, png_size_t count) {
        auto* self = static_cast<Source*>(png_get_io_ptr(png));
        // png_error reaches OnError and throws, so a read that would run past the vector fails
        // before memcpy is reached.
        if (self->position + count > self->bytes->size()) png_error(png, "read past the end of the file");
        std::memcpy(out, self->bytes->data() + self->position, count);
        self->position += count;
    }
};

// The index counts samples, not pixels, and sub-byte samples are packed from the most significant
// bit down. Example at 2 bits: index 5 is bit 10, so byte 1 with shift 8 - 2 - 2 = 4 and mask 3.
std::uint16_t UnpackSample(const png_byte* row, std::size_t index, int bitDepth) {
    // Sixteen-bit samples are stored big-endian.
    if (bitDepth == 16) return static_cast<std::uint16_t>((row[2 * index] << 8) | row[2 * index + 1]);
    if (bitDepth == 8) return row[index];
    const std::size_t bit = index * bitDepth;
    const int shift = 8 - bitDepth - static_cast<int>(bit % 8);
    return static_cast<std::uint16_t>((row[bit / 8] >> shift) & ((1 << bitDepth) - 1));
}

}  // namespace

DecodedPng DecodeWithLibpng(const std::vector<std::uint8_t>& file) {
    LibpngReader reader;
    Source source{&file};
    png_set_read_fn(reader.png, &source, Source::Read);
    png_read_info(reader.png, reader.info);

    DecodedPng image;
    image.width = png_get_image_width(reader.png, reader.info);
    image.height = png_get_image_height(reader.png, reader.info);
    image.colorType = png_get_color_type(reader.png, reader.info);
    image.bitDepth = png_get_bit_depth(reader.png, reader.info);
    image.interlace = png_get_interlace_type(reader.png, reader.info);
    image.channels = png_get_channels(reader.png, reader.info);

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(reader.png, reader.info, &palette, &paletteSize) & PNG_INFO_PLTE)
        for (int i = 0; i < paletteSize; ++i)
            image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p keyColor = nullptr;
    // For a palette image, tRNS holds one alpha per entry. Otherwise it holds one key colour,
    // stored as big-endian byte pairs: 2 bytes for grey and 6 for RGB.
    if (png_get_tRNS(reader.png, reader.info, &alpha, &alphaCount, &keyColor) & PNG_INFO_tRNS) {
        if (image.colorType == PNG_COLOR_TYPE_PALETTE) {
            image.transparency.assign(alpha, alpha + alphaCount);
        } else {
            const std::uint16_t values[3] = {keyColor->red, keyColor->green, keyColor->blue};
            const int count = image.colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
            for (int i = 0; i < count; ++i) {
                const std::uint16_t v = count == 1 ? keyColor->gray : values[i];
                image.transparency.push_back(static_cast<std::uint8_t>(v >> 8));
                image.transparency.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }

    // Asking libpng to handle interlacing makes png_read_image merge the Adam7 passes into whole
    // rows. It comes before png_read_update_info so that the row size reflects it.
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    const std::size_t rowBytes = png_get_rowbytes(reader.png, reader.info);
    // One contiguous buffer holds all the rows, and rows holds a pointer to the start of each one,
    // rowBytes apart.
    std::vector<png_byte> pixels(rowBytes * image.height);
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(reader.png, rows.data());
    // Reading to the end also parses the chunks after the image data, so damage there still raises
    // an error.
    png_read_end(reader.png, nullptr);

    // A row holds width × channels samples. No transform but interlace handling is set, so rows
    // keep the file's bit depth and the unpacking below applies.
    const std::size_t perRow = static_cast<std::size_t>(image.width) * image.channels;
    image.samples.reserve(perRow * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::size_t i = 0; i < perRow; ++i) image.samples.push_back(UnpackSample(rows[y], i, image.bitDepth));
    return image;
}

}  // namespace testsupport
