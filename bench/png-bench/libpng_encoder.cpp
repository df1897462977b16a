#include <png.h>
#include <zlib.h>

#include <stdexcept>

#include "encoder.h"
#include "idat_data.h"
#include "png_writer.h"

namespace bench {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    output->insert(output->end(), data, data + length);
}

void NoFlush(png_structp) {}

class LibpngEncoder final : public Encoder {
public:
    explicit LibpngEncoder(const BgrImage& image) : FImage(image), FRows(image.height) {
        for (std::uint32_t y = 0; y < image.height; ++y) FRows[y] = const_cast<png_bytep>(image.Row(y));
        FOutput.reserve(OutputCapacity(image));
    }

    std::string_view Name() const override { return "libpng"; }

    void Encode() override {
        FOutput.clear();
        PngWriter writer;
        png_set_write_fn(writer.Png(), &FOutput, AppendToVector, NoFlush);
        if (!writer.WriteBgr(FImage.width, FImage.height, 3, FRows.data()))
            throw std::runtime_error("libpng failed to encode");
    }

    std::span<const std::uint8_t> Output() const override { return FOutput; }
    std::vector<std::uint8_t> ZlibStream() const override { return JoinedIdatData(Output()); }

private:
    const BgrImage& FImage;
    std::vector<png_bytep> FRows;  // top-down image order
    std::vector<std::uint8_t> FOutput;
};

}  // namespace

std::unique_ptr<Encoder> MakeLibpngEncoder(const BgrImage& image) { return std::make_unique<LibpngEncoder>(image); }

}  // namespace bench
