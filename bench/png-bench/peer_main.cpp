// png-peer: the small programs that png-encode is measured against as a
// whole process. Each reads a 24-bit bottom-up BMP file (the only kind the
// benchmark writes) into one buffer sized from the file, and writes
//   libpng: the PNG file, through libpng with the program's settings;
//   floor:  the bare zlib stream of the same Sub-filtered lines, in one
//           pass of filtering (the fastest kernel there is: the encoder's
//           own) and one deflate call per line.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "png/bgr_sub_filter.h"
#include "png_writer.h"
#include "program_settings.h"

namespace bench {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile Open(const std::string& path, const char* mode) {
    UniqueFile file(std::fopen(path.c_str(), mode));
    if (!file) throw std::runtime_error("cannot open " + path);
    return file;
}

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// The whole file, read at once into a buffer of its size.
class BmpImage {
public:
    explicit BmpImage(const std::string& path) : FSize(std::filesystem::file_size(path)) {
        FBytes.reset(new std::uint8_t[FSize]);
        if (std::fread(FBytes.get(), 1, FSize, Open(path, "rb").get()) != FSize)
            throw std::runtime_error("cannot read " + path);
        const std::uint8_t* bytes = FBytes.get();
        if (FSize < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24 || LittleEndian32(bytes + 30) != 0)
            throw std::runtime_error(path + " is not a 24-bit uncompressed BMP");
        width = LittleEndian32(bytes + 18);
        height = LittleEndian32(bytes + 22);
        stride = (std::size_t{width} * 3 + 3) / 4 * 4;
        FPixels = bytes + LittleEndian32(bytes + 10);
        if (height == 0 || height > 0x7FFFFFFF || FPixels + stride * height > bytes + FSize)
            throw std::runtime_error(path + " is not a bottom-up BMP holding all its rows");
    }

    // Image row y, counted from the top.
    const std::uint8_t* Row(std::uint32_t y) const { return FPixels + (height - 1 - y) * stride; }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t stride = 0;

private:
    std::size_t FSize;
    std::unique_ptr<std::uint8_t[]> FBytes;
    const std::uint8_t* FPixels = nullptr;
};

void WriteWithLibpng(const BmpImage& image, const std::string& output) {
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.Row(y));
    const UniqueFile file = Open(output, "wb");
    PngWriter writer;
    png_init_io(writer.Png(), file.get());
    if (!writer.WriteBgr(image.width, image.height, 3, rows.data())) throw std::runtime_error("libpng failed");
}

void WriteFloor(const BmpImage& image, const std::string& output) {
    const UniqueFile file = Open(output, "wb");
    const std::size_t lineBytes = std::size_t{image.width} * 3;
    std::vector<std::uint8_t> line(1 + lineBytes);
    line[0] = SubFilter;
    std::vector<std::uint8_t> out(std::size_t{64} * 1024);
    z_stream z{};
    if (deflateInit(&z, DeflateLevel) != Z_OK) throw std::runtime_error("deflateInit failed");
    auto drain = [&] {
        std::fwrite(out.data(), 1, out.size() - z.avail_out, file.get());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
    };
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const png::BgrSubFilter filter = png::ChooseBgrSubFilter();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        filter(image.Row(y), line.data() + 1, image.width);
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(line.size());
        while (z.avail_in > 0) {
            deflate(&z, Z_NO_FLUSH);
            if (z.avail_out == 0) drain();
        }
    }
    while (deflate(&z, Z_FINISH) != Z_STREAM_END) drain();
    drain();
    deflateEnd(&z);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    if (argc != 4 || (std::string_view(argv[1]) != "libpng" && std::string_view(argv[1]) != "floor")) {
        std::fputs("usage: png-peer libpng|floor IN.bmp OUT\n", stderr);
        return 2;
    }
    try {
        const bench::BmpImage image(argv[2]);
        if (std::string_view(argv[1]) == "libpng")
            bench::WriteWithLibpng(image, argv[3]);
        else
            bench::WriteFloor(image, argv[3]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "png-peer: %s\n", error.what());
        return 1;
    }
}
