// The capture path as the program runs it, against libpng writing the same
// screen pixels to a file.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "app/safe_save.h"
#include "core/graphics.h"
#include "core/memory_dib.h"
#include "encoder.h"
#include "idat_data.h"
#include "platform/sim/file_system.h"
#include "png/png_image.h"
#include "png_writer.h"
#include "scratch_folder.h"

namespace bench {
namespace {

// What both sides share: the screen bitmap and the file written last.
class CaptureEncoder : public Encoder {
public:
    CaptureEncoder(const BgrImage& image, std::filesystem::path output)
        : FScreen(ScreenDib(image)), FOutputPath(std::move(output)) {}

    std::span<const std::uint8_t> Output() const override {
        FBytes = ReadWholeFile(FOutputPath);
        return FBytes;
    }
    std::vector<std::uint8_t> ZlibStream() const override { return JoinedIdatData(Output()); }

protected:
    core::TBitmap FScreen;
    std::filesystem::path FOutputPath;

private:
    mutable std::vector<std::uint8_t> FBytes;
};

class OursCapture final : public CaptureEncoder {
public:
    explicit OursCapture(const BgrImage& image)
        : CaptureEncoder(image, ScratchFolder() / "C" / "ours.png"), FFiles(ScratchFolder()) {
        FFiles.MapDrive('C');
    }

    std::string_view Name() const override { return "ours"; }

    void Encode() override {
        png::TPNGObject image;
        image.Assign(&FScreen);
        app::SaveGraphicSafely(image, FFiles, "C:\\ours.png");
    }

private:
    sim::SimFileSystem FFiles;
};

class LibpngCapture final : public CaptureEncoder {
public:
    explicit LibpngCapture(const BgrImage& image)
        : CaptureEncoder(image, ScratchFolder() / "libpng.png"), FWidth(image.width), FRows(image.height) {
        const auto& pixels = static_cast<const core::MemoryDib&>(*FScreen.Handle());
        for (std::uint32_t y = 0; y < image.height; ++y)
            FRows[y] = const_cast<png_bytep>(pixels.ScanLine(static_cast<int>(y)));
    }

    std::string_view Name() const override { return "libpng"; }

    void Encode() override {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(FOutputPath.c_str(), "wb"), &std::fclose);
        if (!file) throw std::runtime_error("cannot create " + FOutputPath.string());
        PngWriter writer;
        png_init_io(writer.Png(), file.get());
        if (!writer.WriteBgr(FWidth, static_cast<std::uint32_t>(FRows.size()), 4, FRows.data()))
            throw std::runtime_error("libpng failed to encode");
        // On the disk, as ours is when its save returns.
        if (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0)
            throw std::runtime_error("cannot flush " + FOutputPath.string());
    }

private:
    std::uint32_t FWidth;
    std::vector<png_bytep> FRows;  // top-down image order
};

}  // namespace

std::unique_ptr<Encoder> MakeOursCapture(const BgrImage& image) { return std::make_unique<OursCapture>(image); }
std::unique_ptr<Encoder> MakeLibpngCapture(const BgrImage& image) { return std::make_unique<LibpngCapture>(image); }

}  // namespace bench
